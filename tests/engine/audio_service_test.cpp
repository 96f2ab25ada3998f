/*
 * Checks that AudioService logs each request with its time, forwards it to a backend if one is
 * set, and reports whether music is playing. The log is tested with and without a backend, the
 * playing state by short scripts run against both setups, and the forwarding with a mock that
 * fixes the calls and their order. takeEvents() hands over the log and empties it, so a test reads
 * it once after its requests. The last test bounds the log when it is not taken.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/media/audio.h"
#include "tests/support/case_names.h"

using engine::AudioEvent;
using engine::AudioService;
using engine::RecordingAudioBackend;
using ::testing::Return;

namespace {

// Lets a test state the exact calls it expects, arguments included, and choose what
// isMusicPlaying() reports.
class MockAudioBackend : public engine::AudioBackend {
  public:
    MOCK_METHOD(void, playEffect, (const std::string&, bool, float, float, float), (override));
    MOCK_METHOD(void, playMusic, (const std::string&, bool), (override));
    MOCK_METHOD(void, stopMusic, (), (override));
    MOCK_METHOD(void, pauseMusic, (), (override));
    MOCK_METHOD(void, resumeMusic, (), (override));
    MOCK_METHOD(bool, isMusicPlaying, (), (const, override));
    MOCK_METHOD(void, end, (), (override));
};

// Applies a compact script: m = music, s = stop, p = pause, r = resume, e = end, x = effect.
void run(AudioService& service, const std::string& script) {
    for (char op : script) {
        // There is no default branch: an unknown letter is skipped without a failure, so a
        // mistyped script would quietly test something else.
        switch (op) {
            case 'm':
                service.playMusic("bg" + std::to_string(&op - script.data()) + ".mp3");
                break;
            case 's':
                service.stopMusic();
                break;
            case 'p':
                service.pauseMusic();
                break;
            case 'r':
                service.resumeMusic();
                break;
            case 'e':
                service.end();
                break;
            case 'x':
                service.playEffect("tap.mp3");
                break;
        }
    }
}

}  // namespace

TEST(AudioService, EveryRequestIsLoggedWithItsTimeWhateverTheBackend) {
    // The log belongs to the service, so the same seven events are expected with a backend and
    // without one.
    for (bool withBackend : {false, true}) {
        AudioService service;
        if (withBackend) service.setBackend(std::make_unique<RecordingAudioBackend>());
        double now = 0.0;
        // now is captured by reference, so assigning to it moves the clock for the events that
        // follow without another call here.
        service.setTimeSource([&] { return now; });

        service.playEffect("right.mp3");
        now = 0.5;
        service.playMusic("bgMusic.mp3", true);
        service.playEffect("loop.mp3", true, 1.0f, 0.0f, 0.5f);
        now = 1.25;
        service.pauseMusic();
        service.resumeMusic();
        service.stopMusic();
        service.end();

        std::vector<AudioEvent> events = service.takeEvents();
        ASSERT_EQ(events.size(), 7u);
        const std::vector<std::string> ops = {"effect",       "music",      "effect", "pause_music",
                                              "resume_music", "stop_music", "end"};
        for (std::size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(events[i].op, ops[i]) << i;
        EXPECT_EQ(events[0].file, "right.mp3");
        EXPECT_FALSE(events[0].loop);
        EXPECT_DOUBLE_EQ(events[0].t, 0.0);
        EXPECT_EQ(events[1].file, "bgMusic.mp3");
        EXPECT_TRUE(events[1].loop);
        EXPECT_DOUBLE_EQ(events[1].t, 0.5);
        EXPECT_TRUE(events[2].loop);
        // A pause names no file, so the field stays empty.
        EXPECT_EQ(events[3].file, "");
        EXPECT_DOUBLE_EQ(events[6].t, 1.25);

        // Taking the events empties the log but does not stop it, and neither does the earlier
        // end(): the next effect is logged as the only entry.
        EXPECT_TRUE(service.takeEvents().empty());
        service.playEffect("again.mp3");
        ASSERT_EQ(service.takeEvents().size(), 1u);
    }
}

// A script for run() and whether music should be playing after its last letter.
struct MusicCase {
    const char* script;
    bool playing;
};

class AudioMusicState : public ::testing::TestWithParam<MusicCase> {};

TEST_P(AudioMusicState, PlayingStateFollowsTheRequests) {
    const MusicCase& c = GetParam();
    // With no backend to ask, the service has to follow the state from the requests alone; its
    // answer must agree with the one given through a recording backend below.
    AudioService alone;
    run(alone, c.script);
    EXPECT_EQ(alone.isMusicPlaying(), c.playing) << "service alone, script " << c.script;

    AudioService recorded;
    recorded.setBackend(std::make_unique<RecordingAudioBackend>());
    run(recorded, c.script);
    EXPECT_EQ(recorded.isMusicPlaying(), c.playing) << "recording backend, script " << c.script;
    // The cast holds because this test installed a backend of that very type. The service owns it,
    // so the pointer is only borrowed.
    auto* backend = static_cast<RecordingAudioBackend*>(recorded.backend());
    EXPECT_EQ(backend->music().isPlaying(), c.playing);
}

// The scripts pin down the less obvious rules. A stop also ends a pause, so "mpsr" stays silent; a
// new track starts playing even after a pause, as in "mpm"; a resume with nothing to resume does
// nothing, as in "r"; and an effect leaves the music alone, as in "mx".
INSTANTIATE_TEST_SUITE_P(
    AudioScripts, AudioMusicState,
    ::testing::Values(MusicCase{"", false}, MusicCase{"m", true}, MusicCase{"mp", false},
                      MusicCase{"mpr", true}, MusicCase{"ms", false}, MusicCase{"msr", false},
                      MusicCase{"mpsr", false}, MusicCase{"msm", true}, MusicCase{"mpm", true},
                      MusicCase{"me", false}, MusicCase{"r", false}, MusicCase{"mx", true},
                      MusicCase{"mrr", true}),
    [](const auto& info) {
        // GoogleTest needs a different name for each parameter, and the outcome alone would
        // repeat, so the script is part of it.
        return test_support::caseName("script", info.param.script,
                                      info.param.playing ? "playing" : "silent");
    });

TEST(AudioService, RecordingBackendRemembersTrackEffectsAndEnd) {
    RecordingAudioBackend backend;
    backend.playMusic("bgMusic.mp3", true);
    backend.pauseMusic();
    // A pause keeps the track, so it can be resumed later; end() further down clears the paused
    // state as well as the playing one.
    EXPECT_TRUE(backend.music().isPaused());
    EXPECT_EQ(backend.music().track(), "bgMusic.mp3");
    backend.playEffect("a.mp3", false, 1, 0, 1);
    backend.playEffect("b.mp3", false, 1, 0, 1);
    EXPECT_EQ(backend.effectCount(), 2);
    EXPECT_FALSE(backend.ended());
    backend.end();
    EXPECT_TRUE(backend.ended());
    EXPECT_FALSE(backend.isMusicPlaying());
    EXPECT_FALSE(backend.music().isPaused());
}

TEST(AudioService, RequestsReachTheBackendAndItsStateWins) {
    auto owned = std::make_unique<MockAudioBackend>();
    // Taken before the move: ownership passes to the service, but the object stays at its address,
    // so the reference is good for as long as the service keeps this backend.
    MockAudioBackend& backend = *owned;
    AudioService service;
    service.setBackend(std::move(owned));

    ::testing::InSequence order;
    // The sequence object above makes the order of the calls part of the test. The short calls
    // below also fix the service's defaults: playEffect("right.mp3") must arrive as false, 1.0,
    // 0.0, 1.0, and playMusic("bgMusic.mp3") with loop true.
    EXPECT_CALL(backend, playEffect("right.mp3", false, 1.0f, 0.0f, 1.0f));
    EXPECT_CALL(backend, playEffect("far.mp3", true, 0.5f, -1.0f, 0.25f));
    EXPECT_CALL(backend, playMusic("bgMusic.mp3", true));
    // A track that could not load is not playing, whatever was asked.
    EXPECT_CALL(backend, isMusicPlaying()).WillOnce(Return(false));
    EXPECT_CALL(backend, pauseMusic());
    EXPECT_CALL(backend, resumeMusic());
    EXPECT_CALL(backend, stopMusic());
    EXPECT_CALL(backend, end());

    service.playEffect("right.mp3");
    service.playEffect("far.mp3", true, 0.5f, -1.0f, 0.25f);
    service.playMusic("bgMusic.mp3");
    // The service has just been asked to play, yet it must return the backend's false. The mock
    // allows this one query, so a further one made by pauseMusic() or resumeMusic() would fail the
    // test.
    EXPECT_FALSE(service.isMusicPlaying());
    service.pauseMusic();
    service.resumeMusic();
    service.stopMusic();
    service.end();
}

TEST(AudioService, ALogNobodyTakesKeepsOnlyItsNewestEvents) {
    AudioService service;
    // Goes past the limit several times over, so the log has to stay bounded for good and not just
    // at the first overflow.
    const std::size_t asked = 3 * AudioService::kMaxKeptEvents + 5;
    for (std::size_t i = 0; i < asked; ++i) service.playEffect(std::to_string(i) + ".mp3");

    const auto events = service.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_LE(events.size(), AudioService::kMaxKeptEvents);
    // The lower bound leaves the service free to drop up to half of the log at once instead of one
    // event per request.
    EXPECT_GE(events.size(), AudioService::kMaxKeptEvents / 2);
    // The newest are kept, in order, with nothing missing between them.
    EXPECT_EQ(events.back().file, std::to_string(asked - 1) + ".mp3");
    for (std::size_t i = 1; i < events.size(); ++i) {
        // std::stoul stops at the dot, so "7.mp3" reads as 7, the number of the request; each must
        // be one more than the one before.
        EXPECT_EQ(std::stoul(events[i].file), std::stoul(events[i - 1].file) + 1);
    }
}
