/*
 * Drives the headless platform through launch, frames, input, background and shutdown, and checks
 * what that does to the shared director, clock, settings and audio. Tests move time on through
 * calls such as wait, frames or tap, then compare frame counts and platform time instead of
 * measuring real time. A recording layer notes input with the frame it came in, and small
 * application subclasses count or extend the life cycle calls. Applications are handed over to the
 * platform at launch, so tests keep a plain pointer or an outside counter to read results.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/media/audio.h"
#include "engine/store/settings_store.h"
#include "render_test_support.h"

using namespace render_test;
using engine::Vec2;

namespace {

// One entry per touch phase or released key, in order of arrival. The frame number shows how many
// frames lie between two inputs.
struct TouchRecord {
    std::string phase;
    Vec2 at;
    unsigned long long frame;
};

// Claims every touch and writes down each phase with the frame it came in.
class TouchRecorder : public engine::Layer {
  public:
    // The list is held by reference and must outlive the layer, so tests declare it before the
    // scene.
    explicit TouchRecorder(std::vector<TouchRecord>& out) : out_(out) { setTouchEnabled(true); }
    bool onTouchBegan(engine::Touch& t) override { return note("began", t), true; }
    void onTouchMoved(engine::Touch& t) override { note("moved", t); }
    void onTouchEnded(engine::Touch& t) override { note("ended", t); }
    void onTouchCancelled(engine::Touch& t) override { note("cancelled", t); }
    void onKeyReleased(int code) override {
        // A key has no position, so its code goes into the phase text and the point stays at its
        // default.
        out_.push_back({"key " + std::to_string(code), {}, engine::Director::get().frameCount()});
    }

  private:
    void note(const char* phase, engine::Touch& t) {
        out_.push_back({phase, t.location(), engine::Director::get().frameCount()});
    }
    std::vector<TouchRecord>& out_;
};

TEST(HeadlessPlatform, FramesAreExactSixtiethsAndTheEpochPinsTheWallClock) {
    TempDir dir;
    platform::HeadlessPlatform p({dir.file("assets"), dir.file("data"), 1000.0, {}, kDesignSize});
    ASSERT_TRUE(p.launch(std::make_unique<SceneApplication>(nullptr)));
    EXPECT_DOUBLE_EQ(engine::wallClock().now(), 1000.0);
    p.wait(0.5);
    EXPECT_EQ(engine::Director::get().frameCount(), 30u);
    EXPECT_NEAR(p.time(), 0.5, 1e-6);
    p.wait(2.0);
    // Frames add up over calls: 0.5 s * 60 = 30, then 2 s * 60 = 120 more. The wall clock moves
    // along from its epoch to 1000 + 2.5, and three more frames add 0.05 s.
    EXPECT_EQ(engine::Director::get().frameCount(), 150u);
    EXPECT_NEAR(engine::wallClock().now(), 1002.5, 1e-4);
    p.frames(3);
    EXPECT_NEAR(p.time(), 2.55, 1e-6);
}

TEST(HeadlessPlatform, InputArrivesInDesignCoordinatesEachFollowedByOneFrame) {
    std::vector<TouchRecord> log;
    HeadlessScene run([&](engine::Scene& scene) {
        auto recorder = engine::make<TouchRecorder>(log);
        recorder->setKeypadEnabled(true);
        scene.addChild(recorder);
    });
    platform::HeadlessPlatform& p = run.platform();
    // Frames run before the input are subtracted at the end, so the total covers the input calls
    // alone.
    unsigned long long start = engine::Director::get().frameCount();

    p.tap({100, 200});
    p.drag({10, 20}, {70, 80}, 0.05);  // three frames of moves
    p.down({5, 5});
    p.cancel();
    p.keyBack();

    std::vector<std::string> phases;
    for (const auto& r : log) phases.push_back(r.phase);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended", "began", "moved", "moved",
                                                "moved", "ended", "began", "cancelled", "key 6"}));
    EXPECT_EQ(log[0].at, Vec2(100, 200));
    EXPECT_EQ(log[1].frame, log[0].frame + 1);  // up comes one frame after down
    // The moves split the way into three equal steps: the first lands at 10 + 60 / 3 = 30 and 20 +
    // 60 / 3 = 40, the third on the end point, where the finger is then lifted.
    EXPECT_EQ(log[3].at, Vec2(30, 40));
    EXPECT_EQ(log[5].at, Vec2(70, 80));
    EXPECT_EQ(log[6].at, Vec2(70, 80));
    // tap 2, drag 1 + 3 + 1, down 1, cancel 1, key 1.
    EXPECT_EQ(engine::Director::get().frameCount() - start, 10u);
}

// Stops the frame loop in the background, as the game does.
class PausingApplication : public SceneApplication {
  public:
    PausingApplication() : SceneApplication(nullptr) {}
    void didEnterBackground() override {
        SceneApplication::didEnterBackground();
        engine::Director::get().stopAnimation();
    }
    void willEnterForeground() override {
        SceneApplication::willEnterForeground();
        engine::Director::get().startAnimation();
    }
    void shutdown() override {
        // Audio ends after the base class has shut down, which keeps "end" the last audio event,
        // as the test below expects.
        SceneApplication::shutdown();
        engine::audio().end();
    }
};

TEST(HeadlessPlatform, BackgroundForegroundAndShutdownReachTheApplication) {
    TempDir dir;
    // Ownership moves to the platform at launch, so this pointer may be used only while the
    // platform lives, that is, inside the block.
    PausingApplication* app = nullptr;
    {
        platform::HeadlessPlatform p(
            {dir.file("assets"), dir.file("data"), std::nullopt, {}, kDesignSize});
        auto owned = std::make_unique<PausingApplication>();
        app = owned.get();
        ASSERT_TRUE(p.launch(std::move(owned)));
        p.wait(1);
        p.background();
        EXPECT_EQ(app->backgrounds, 1);
        p.wait(1);
        EXPECT_NEAR(p.time(), 1.0, 1e-6);  // the loop stood still
        p.foreground();
        EXPECT_EQ(app->foregrounds, 1);
        p.wait(1);
        // One second ran before the background and one after it; the extra sixtieth is a single
        // frame that comes with the return to the foreground.
        EXPECT_NEAR(p.time(), 2.0 + 1.0 / 60, 1e-4);

        // Written before the shutdown closes the settings. The separate store opened after the
        // block then has to find the value in the file itself.
        engine::settings().setInt("kept", 7);
        p.shutdown();
        EXPECT_EQ(app->shutdowns, 1);
        EXPECT_FALSE(p.isRunning());
        EXPECT_FALSE(engine::settings().isOpen());
        EXPECT_EQ(engine::Director::get().runningScene(), nullptr);
        auto events = engine::audio().takeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().op, "end");
        EXPECT_NEAR(events.back().t, p.time(), 1e-9);
        // The application object lives as long as the platform: the count is still readable.
    }
    engine::SettingsStore reopened;
    reopened.open(dir.file("data/settings.db"));
    EXPECT_EQ(reopened.getInt("kept", 0), 7);
}

TEST(HeadlessPlatform, DestroyingARunningPlatformRunsTheShutdownOnce) {
    TempDir dir;
    int shutdowns = 0;
    // The counter lives outside the application, because the application is gone by the time the
    // count is checked.
    struct Counting : SceneApplication {
        explicit Counting(int& n) : SceneApplication(nullptr), count(n) {}
        void shutdown() override { ++count; }
        int& count;
    };
    {
        // No shutdown is called in this block; leaving it destroys the running platform, and that
        // has to trigger the call.
        platform::HeadlessPlatform p(
            {dir.file("assets"), dir.file("data"), std::nullopt, {}, kDesignSize});
        p.launch(std::make_unique<Counting>(shutdowns));
        p.frame();
    }
    EXPECT_EQ(shutdowns, 1);
}

TEST(HeadlessPlatform, TheSurfaceAndTheDesignAreaHaveTheCallersDesignSize) {
    TempDir dir;
    platform::HeadlessPlatform p(
        {dir.file("assets"), dir.file("data"), std::nullopt, {}, {360, 640}});
    ASSERT_TRUE(p.launch(std::make_unique<SceneApplication>(nullptr)));
    EXPECT_EQ(engine::Director::get().designResolution(), engine::Size(360, 640));
    // The captured picture has one pixel for each design unit.
    const engine::Image frame = p.capture();
    EXPECT_EQ(frame.width, 360);
    EXPECT_EQ(frame.height, 640);
}

}  // namespace
