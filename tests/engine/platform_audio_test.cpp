/*
 * Checks the SDL mixer backend without a sound card. The fixture selects SDL's dummy audio driver
 * and fills a temporary asset root with one playable tone and one file that does not decode; each
 * test on it then opens its own backend. Music tests read the state back through isMusicPlaying,
 * while the warning tests count log lines gathered by a replaced log sink. The gain and pan
 * conversions are static functions, so a separate test compares them with plain tables and needs
 * no device.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "platform/sdl/mixer_audio_backend.h"
#include "render_test_support.h"

using platform::MixerAudioBackend;

namespace {

// Every log line, whatever its level.
class LineCapture {
  public:
    // Construct this before the backend whose lines are to be counted, since earlier lines go to
    // the previous sink. The list is shared by all captures, so it is emptied here to drop what an
    // earlier test left.
    LineCapture() : previous_(engine::log::setSink(&LineCapture::collect)) { lines().clear(); }
    ~LineCapture() { engine::log::setSink(previous_); }
    int count(const std::string& part) const {
        int n = 0;
        // The comparison adds 1 for a line that holds the text and 0 otherwise, so a line holding
        // it twice still counts once.
        for (const auto& l : lines()) n += l.find(part) != std::string::npos;
        return n;
    }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> all;
        return all;
    }
    static void collect(engine::log::Level, std::string_view c, std::string_view m) {
        lines().push_back(std::string(c) + ": " + std::string(m));
    }
    engine::log::Sink previous_;
};

// Half a second of a quiet tone as a 16-bit mono WAV file.
std::string toneWav() {
    // 22050 / 2 gives 11025 samples, which at two bytes each make 22050 bytes of data.
    const int rate = 22050, samples = rate / 2;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        auto s = static_cast<std::int16_t>(3000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
        // WAV samples are stored low byte first, whatever the byte order of the machine.
        data += static_cast<char>(s & 0xff);
        data += static_cast<char>((s >> 8) & 0xff);
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                           char((v >> 24) & 0xff)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
    // 36 is what follows the size field before the samples: 4 bytes of "WAVE", 8 + 16 of the
    // format chunk and 8 of the data chunk's header. With 22050 data bytes the field holds 22086.
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

class MixerAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads this when audio opens, so it has to be set before a test builds its backend.
        // The last argument replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        previousRoot_ = engine::files().assetsRoot();
        engine::files().setAssetsRoot(assets_.path());
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before a test plays it.
        std::ofstream(assets_.file("tone.wav"), std::ios::binary) << toneWav();
        std::ofstream(assets_.file("garbage.mp3"), std::ios::binary) << "no sound in here";
    }
    void TearDown() override { engine::files().setAssetsRoot(previousRoot_); }

    render_test::TempDir assets_;
    std::string previousRoot_;
};

TEST_F(MixerAudio, RunsOnTheDummyDriverAndSaysSoOnce) {
    LineCapture log;
    MixerAudioBackend backend;
    ASSERT_TRUE(backend.isOpen());
    EXPECT_TRUE(backend.onDummyDriver());
    backend.playEffect("tone.wav", false, 1, 0, 1);
    EXPECT_EQ(log.count("dummy driver"), 1);
}

TEST_F(MixerAudio, MusicPlaysPausesResumesAndStops) {
    MixerAudioBackend backend;
    ASSERT_TRUE(backend.isOpen());
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.playMusic("tone.wav", true);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.pauseMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.resumeMusic();
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.stopMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.playMusic("tone.wav", false);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.end();
    EXPECT_FALSE(backend.isMusicPlaying());
    // After the end every request is a quiet no-op.
    backend.playMusic("tone.wav", true);
    backend.playEffect("tone.wav", false, 1, 0, 1);
    EXPECT_FALSE(backend.isMusicPlaying());
}

TEST_F(MixerAudio, MissingOrUndecodableSoundsStaySilentAndWarnOnce) {
    LineCapture log;
    MixerAudioBackend backend;
    // Three rounds tell a warning given once per file from one given at every request.
    for (int i = 0; i < 3; ++i) {
        backend.playEffect("mixer-test-missing.mp3", false, 1, 0, 1);
        backend.playEffect("garbage.mp3", false, 1, 0, 1);
        backend.playMusic("mixer-test-missing-music.mp3", true);
        EXPECT_FALSE(backend.isMusicPlaying());
    }
    EXPECT_EQ(log.count("missing sound \"mixer-test-missing.mp3\""), 1);
    EXPECT_EQ(log.count("\"garbage.mp3\" does not decode"), 1);
    EXPECT_EQ(log.count("missing music \"mixer-test-missing-music.mp3\""), 1);
}

TEST(MixerLevels, GainAndPanBecomeMixerVolumeAndStereoLevels) {
    struct Case {
        float gain;
        int volume;
    };
    // Gain is held to 0 to 1 and scaled to 128, so 0.5 gives 64 and 2 gives the same 128 as 1.
    for (Case c : {Case{0, 0}, {0.5f, 64}, {1, 128}, {2, 128}, {-1, 0}})
        EXPECT_EQ(MixerAudioBackend::volumeFor(c.gain), c.volume) << c.gain;
    struct PanCase {
        float pan;
        int left, right;
    };
    // Only the side away from the pan fades: at 0.5 the right stays 255 and the left is 255 * 0.5
    // = 127.5, rounded to 128. A pan of 3 counts as 1.
    for (PanCase c : {PanCase{0, 255, 255},
                      {-1, 255, 0},
                      {1, 0, 255},
                      {0.5f, 128, 255},
                      {-0.5f, 255, 128},
                      {3, 0, 255}}) {
        // -1 is no valid level, so an output left unwritten fails the comparison.
        int left = -1, right = -1;
        MixerAudioBackend::panningFor(c.pan, left, right);
        EXPECT_EQ(left, c.left) << c.pan;
        EXPECT_EQ(right, c.right) << c.pan;
    }
}

}  // namespace
