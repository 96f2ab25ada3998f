/*
 * Swaps the shared audio object's backend for a recording one and compares the calls it logs, in
 * order, as short strings. Each test drives the global play functions and the music switch, then
 * takes the recorded events; taking them also empties the record, so a later comparison starts
 * from nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/audio.h"
#include "game/app/globals.h"
#include "tests/game/game_session.h"

namespace {

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
        engine::audio().stopMusic();
        // Taken last, so that events left by the stop above or by an earlier test don't show up in
        // the first comparison.
        engine::audio().takeEvents();
        g_bBGMusic = true;
        g_bgName.clear();
    }
    void TearDown() override { g_bBGMusic = true; }
    std::vector<std::string> events() { return game_test::describe(engine::audio().takeEvents()); }
};

TEST_F(SoundTest, EffectsPlayOnlyWhileMusicIsOn) {
    g_playSound("ok.mp3");
    g_bBGMusic = false;
    g_playSound("ok.mp3");
    EXPECT_EQ(events(), std::vector<std::string>{"effect ok.mp3"});
}

TEST_F(SoundTest, SameTrackPlayingResumesOtherwiseStarts) {
    g_playBgMusic("bg.mp3");
    g_playBgMusic("bg.mp3");
    g_playBgMusic("win.mp3");
    EXPECT_EQ(events(),
              (std::vector<std::string>{"music bg.mp3", "resume_music", "music win.mp3"}));

    // A paused track does not count as playing: asking again starts it afresh.
    engine::audio().pauseMusic();
    // Drops the event of the pause itself, leaving the restart to be compared alone.
    engine::audio().takeEvents();
    g_playBgMusic("win.mp3");
    EXPECT_EQ(events(), std::vector<std::string>{"music win.mp3"});
}

TEST_F(SoundTest, MusicOffOnlyRemembersTheName) {
    g_bBGMusic = false;
    g_playBgMusic("bg.mp3");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(g_bgName, "bg.mp3");
}

}  // namespace
