/*
 * Opens a real SDL window, feeds it hand-made SDL events and checks what reaches the scene, the
 * application and the window title. Where no X display is set, each test starts its own binary
 * again under xvfb-run, filtered to itself, and judges the child's exit code; the child finds a
 * display and runs the body. Most events go straight to handleEvent and so take effect in the
 * order written, while the quit passes through SDL's queue and pumpEvents. Drawing is checked
 * through single pixels of captured frames.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/window_platform.h"
#include "render_test_support.h"

using namespace render_test;

namespace {

// Kept outside the layer so that the test can read it after each event. The last position is
// overwritten by every phase, so after a release it holds the point of release.
struct Seen {
    std::vector<std::string> touches;
    engine::Vec2 lastTouch;
    std::vector<std::string> keys;
};

class InputProbe : public engine::Layer {
  public:
    explicit InputProbe(Seen& seen) : seen_(seen) {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    bool onTouchBegan(engine::Touch& t) override { return note("began", t), true; }
    void onTouchMoved(engine::Touch& t) override { note("moved", t); }
    void onTouchEnded(engine::Touch& t) override { note("ended", t); }
    void onKeyPressed(int code) override { seen_.keys.push_back("down " + std::to_string(code)); }
    void onKeyReleased(int code) override { seen_.keys.push_back("up " + std::to_string(code)); }

  private:
    void note(const char* phase, engine::Touch& t) {
        seen_.touches.push_back(phase);
        seen_.lastTouch = t.location();
    }
    Seen& seen_;
};

// The design point (360, 640) in window coordinates.
SDL_Point windowCentre(SDL_Window* w) {
    // The design area sits in the middle of the window, so the two centres coincide at any window
    // size, bars or not.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    return {ww / 2, wh / 2};
}

SDL_Event mouseButton(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Runs this test's body under a virtual X display when there is no display of our own.
bool rerunUnderXvfb(const char* test, int& exitCode) {
    // An empty DISPLAY counts as none. False tells the caller to run the test body itself, which
    // is also what stops the child from starting yet another child.
    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) return false;
    // On Linux this link names the running binary, so the child runs the same build wherever it
    // was started from.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // X client libraries keep caches that the leak checker would report at exit.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                      self + "' --gtest_filter=" + test + " > /dev/null 2>&1";
    // system returns a wait status, not an exit code, so it has to be unpacked. If xvfb-run is not
    // installed the shell exits with 127, and a shell that was killed gives -1; both fail the
    // caller's check for 0.
    int status = std::system(cmd.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

TEST(DesktopWindow, OpensUnderXvfbShowsTheSceneAndRoutesInput) {
    int childExit = 0;
    // The text must match this test's suite and name exactly: with a filter that matches nothing,
    // gtest runs no test and by default still exits with 0. After a true result the body must not
    // run here, as there is no display for it.
    if (rerunUnderXvfb("DesktopWindow.OpensUnderXvfbShowsTheSceneAndRoutesInput", childExit)) {
        EXPECT_EQ(childExit, 0) << "the window test failed under xvfb-run";
        return;
    }
    TempDir dir;
    Seen seen;
    platform::DesktopWindow window(
        {dir.file("assets"), dir.file("data"), {}, {}, render_test::kDesignSize});
    ASSERT_TRUE(window.open()) << window.error();
    auto owned = std::make_unique<SceneApplication>([&](engine::Scene& scene) {
        engine::Director::get().setViewName("Window Test");
        scene.addChild(backdrop({255, 0, 0, 255}));
        scene.addChild(engine::make<InputProbe>(seen));
    });
    // Taken before ownership moves to the window. It is read again after shutdown, while the
    // window object still exists.
    SceneApplication& app = *owned;
    ASSERT_TRUE(window.launch(std::move(owned)));
    window.step(1.0f / 60);
    // The title comes from the view name that was set while the scene was being built.
    EXPECT_STREQ(SDL_GetWindowTitle(window.window()), "Window Test");

    engine::Image frame = window.capture();
    ASSERT_GT(frame.width, 0);
    EXPECT_LT(frame.width, frame.height);  // portrait
    EXPECT_TRUE(near(pixelAt(frame, frame.width / 2, frame.height / 2), {255, 0, 0, 255}));

    // A square window: the design area keeps its shape between bars left and right.
    SDL_SetWindowSize(window.window(), 1000, 1000);
    // The X server applies a new size in its own time, so the loop waits up to 20 * 10 ms. The
    // size event is also sent by hand, so the window takes up the size even if SDL has not
    // reported it. Running out of tries is caught by the size checks below.
    for (int i = 0; i < 20; ++i) {
        SDL_Delay(10);
        window.pumpEvents();
        window.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
        int w = 0, h = 0;
        SDL_GetWindowSize(window.window(), &w, &h);
        if (w == 1000 && h == 1000) break;
    }
    frame = window.capture();
    ASSERT_EQ(frame.width, 1000);
    ASSERT_EQ(frame.height, 1000);
    // At 1000 pixels for 1280 units of height the scale is 0.78125, so the 720 units of width take
    // 562.5 pixels and leave bars of about 219 on each side. Columns 100 and 900 lie in the bars,
    // 500 in the red scene.
    EXPECT_TRUE(near(pixelAt(frame, 100, 500), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 500, 500), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 900, 500), {0, 0, 0, 255}));

    // The left button is the finger, in design coordinates.
    SDL_Point centre = windowCentre(window.window());
    window.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, centre));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = centre.x + 100;
    motion.motion.y = centre.y;
    window.handleEvent(motion);
    window.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, {centre.x + 100, centre.y}));
    EXPECT_EQ(seen.touches, (std::vector<std::string>{"began", "moved", "ended"}));
    // A pixel is 1280 / 1000 = 1.28 units here, so 100 pixels to the right of the centre is 360 +
    // 128 = 488. The tolerance of 1.5 covers a rounding of about one pixel.
    EXPECT_NEAR(seen.lastTouch.x, 360 + 100 * 1280.0f / 1000, 1.5f);
    EXPECT_NEAR(seen.lastTouch.y, 640, 1.5f);

    // Escape and Backspace are the Back key, pressed and released.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        window.handleEvent(key(SDL_KEYDOWN, k));
        window.handleEvent(key(SDL_KEYUP, k));
    }
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"down 6", "up 6", "down 6", "up 6"}));

    // F12 writes the next frame into the writable directory.
    window.handleEvent(key(SDL_KEYDOWN, SDLK_F12));
    // The key press alone is not enough: the picture is taken by the step that follows.
    window.step(1.0f / 60);
    ASSERT_FALSE(window.lastScreenshot().empty());
    EXPECT_EQ(std::filesystem::path(window.lastScreenshot()).parent_path(),
              std::filesystem::path(dir.file("data")));
    EXPECT_GT(std::filesystem::file_size(window.lastScreenshot()), 100u);

    window.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The repeated event must not reach the application again, so the count stays at 1.
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(app.backgrounds, 1);
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.foregrounds, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // False means that a quit was read from the queue. The shutdown is a separate call that the
    // owner of the loop makes afterwards.
    EXPECT_FALSE(window.pumpEvents());
    window.shutdown();
    EXPECT_EQ(app.shutdowns, 1);
}

TEST(DesktopWindow, AGivenTitleStaysWhateverTheViewIsCalled) {
    int childExit = 0;
    if (rerunUnderXvfb("DesktopWindow.AGivenTitleStaysWhateverTheViewIsCalled", childExit)) {
        EXPECT_EQ(childExit, 0) << "the window test failed under xvfb-run";
        return;
    }
    TempDir dir;
    platform::PlatformConfig config{dir.file("assets"), dir.file("data")};
    // With a title in the configuration, the view name set during launch must not replace it, even
    // after a step.
    config.windowTitle = "Poem Grid";
    config.designSize = kDesignSize;
    platform::DesktopWindow window(config);
    ASSERT_TRUE(window.open()) << window.error();
    ASSERT_TRUE(window.launch(std::make_unique<SceneApplication>(
        [](engine::Scene&) { engine::Director::get().setViewName("My Game"); })));
    window.step(1.0f / 60);
    EXPECT_STREQ(SDL_GetWindowTitle(window.window()), "Poem Grid");
    window.shutdown();
}

}  // namespace
