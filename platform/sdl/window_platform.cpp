/*
 * Runs an application in an SDL window. open() creates the window, renderer and render backend and
 * installs the engine services, launch() starts the application, and run() repeats events, step
 * and sleep until the window closes. Mouse and keyboard input reaches the director's event
 * dispatcher as a single touch and a back key. Shutting down follows the reverse order, because
 * the engine holds callbacks and textures that depend on the renderer.
 */
#include "platform/sdl/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/media/audio.h"
#include "engine/media/image_decoder.h"
#include "engine/scene/render_texture.h"
#include "engine/store/files.h"
#include "platform/core/engine_services.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/sdl/mixer_audio_backend.h"

namespace platform {

namespace {
// The left mouse button acts as this one finger, so there is at most one touch at a time.
constexpr int kFinger = 0;
// A frame longer than this (a debugger stop, a suspended laptop) is cut short, so animations
// do not jump to their ends.
constexpr float kLongestFrame = 0.25f;

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
}  // namespace

DesktopWindow::DesktopWindow(PlatformConfig config) : config_(std::move(config)) {}

// Also runs after an open() that failed halfway, so each step copes with parts that were never
// made. The application goes first, while the renderer still exists for the textures and
// off-screen targets it holds.
DesktopWindow::~DesktopWindow() {
    shutdown();
    app_.reset();
    // The factory holds a plain pointer to the backend and must be gone before the backend is.
    engine::setOffscreenTargetFactory(nullptr);
    // Engine textures may outlive the window; this frees their SDL handles and makes them forget
    // them before the renderer is destroyed.
    if (backend_) backend_->releaseRenderer();
    backend_.reset();
    // SDL wants the renderer gone before its window, and both before the video.
    renderer_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Returns false with the reason in error_ at the first step that fails. Whatever was made until
// then is left to the destructor.
bool DesktopWindow::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Set straight after the start, so the destructor also stops SDL's video when a later check
    // fails.
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; a window nobody sees is
    // a failure unless the user asked for such a driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !std::getenv("SDL_VIDEODRIVER") &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
        error_ = "no display to open a window on (run with --headless, or set DISPLAY)";
        return false;
    }

    const engine::Size design = config_.designSize;
    if (design.width <= 0 || design.height <= 0) {
        error_ = "no design size to open a window for";
        return false;
    }
    // The design's shape, as tall as the screen comfortably allows and no taller than the
    // design itself.
    const int tallest = static_cast<int>(design.height);
    int height = std::min(960, tallest);
    SDL_Rect usable;
    // Takes nine tenths of the usable height, within the limits. For a 640x960 design on a screen
    // with 1040 usable rows that is 936, and the width follows as 624. The lower limit is itself
    // capped by the design's height, because std::clamp needs its low bound not to exceed the high
    // one. If the bounds cannot be read, the height above stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::clamp(usable.h * 9 / 10, std::min(320, tallest), tallest);
    int width = static_cast<int>(static_cast<float>(height) * design.width / design.height);
    title_ = config_.windowTitle;
    window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        error_ = std::string("cannot create a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 180, 320);
    // No flag asks for vertical sync; run() holds the frame rate with its own delay.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        error_ = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_.get());

    installEngineServices(config_);
    engine::audio().setBackend(std::make_unique<MixerAudioBackend>());
    engine::setOffscreenTargetFactory(
        [backend = backend_.get()](int w, int h) { return backend->makeOffscreenTarget(w, h); });
    // Done before launch(), so the application already finds the real frame size when it starts.
    syncFrameSize();
    return true;
}

// Takes ownership of the application. A null one, or one whose didFinishLaunching() returns false,
// counts as not started.
bool DesktopWindow::launch(std::unique_ptr<engine::Application> app) {
    app_ = std::move(app);
    bool ok = app_ && app_->didFinishLaunching();
    syncTitle();
    return ok;
}

// The size is in renderer pixels rather than window points, the same unit mouseToDesign() converts
// to.
void DesktopWindow::syncFrameSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    engine::Director::get().setFrameSize(
        engine::Size(static_cast<float>(w), static_cast<float>(h)));
}

// A title from the configuration is final. Otherwise the title follows the director's view name,
// and since step() calls this every frame, SDL is only called when the name changes.
void DesktopWindow::syncTitle() {
    if (!config_.windowTitle.empty()) return;
    const std::string& name = engine::Director::get().viewName();
    if (!name.empty() && name != title_) {
        title_ = name;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
}

engine::Vec2 DesktopWindow::mouseToDesign(int x, int y) const {
    // Mouse positions are in window points; the renderer may have more pixels (high DPI).
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    // In a window 400 points wide with 800 pixels, x 100 becomes pixel 200. The max keeps a window
    // size of 0 from dividing by zero.
    float px = x * static_cast<float>(pw) / std::max(ww, 1);
    float py = y * static_cast<float>(ph) / std::max(wh, 1);
    return engine::Director::get().windowToDesign({px, py});
}

// Passes one SDL event on to the engine. fingerDown_ keeps touches in order: a move or an end is
// sent only after a beginning, and each touch finishes with either an end or a cancel.
void DesktopWindow::handleEvent(const SDL_Event& e) {
    engine::EventDispatcher& events = engine::Director::get().events();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Shown and hidden also come while an X window is mapped or resized, so
                // only minimising counts as leaving.
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                // Maximising can also bring back a minimised window; enterForeground() ignores the
                // event if the application never left.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncFrameSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may be released over another window, so the touch is cancelled
                    // now. Clearing the flag makes a late button-up do nothing.
                    if (fingerDown_) {
                        fingerDown_ = false;
                        events.touchCancelled(kFinger);
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                events.touchBegan(kFinger, mouseToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) events.touchMoved(kFinger, mouseToDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                events.touchEnded(kFinger, mouseToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // Holding a key counts as one press, for the back key and for the screenshot alike.
            if (e.key.repeat) break;
            if (isBackKey(e.key.keysym.sym)) events.keyPressed(engine::keys::kBack);
            // Only noted here; step() takes the picture once the next frame is drawn.
            if (e.key.keysym.sym == SDLK_F12) screenshotWanted_ = true;
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) events.keyReleased(engine::keys::kBack);
            break;
    }
}

// The flag pairs the two notifications, so repeated window events do not reach the application
// twice.
void DesktopWindow::enterBackground() {
    if (backgrounded_ || !app_) return;
    backgrounded_ = true;
    app_->didEnterBackground();
}

void DesktopWindow::enterForeground() {
    if (!backgrounded_ || !app_) return;
    backgrounded_ = false;
    app_->willEnterForeground();
}

bool DesktopWindow::pumpEvents() {
    SDL_Event e;
    while (!closed_ && SDL_PollEvent(&e)) handleEvent(e);
    return !closed_;
}

// Has to run between drawing and SDL_RenderPresent(), since the back buffer's contents are not
// defined after presenting. A failed read gives an empty image, which writeScreenshot() skips.
engine::Image DesktopWindow::readBack() const {
    engine::Image image;
    SDL_GetRendererOutputSize(renderer_.get(), &image.width, &image.height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        engine::log::warn("window", std::string("cannot read the window back: ") + SDL_GetError());
        return {};
    }
    return image;
}

void DesktopWindow::writeScreenshot(const engine::Image& image) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string path = engine::files().writablePath() + "screenshot-" + stamp + ".png";
    engine::ImageDecoder* codec = engine::imageDecoder();
    // lastScreenshot_ changes only when the file was written, so it keeps naming the last picture
    // that succeeded.
    if (image.width > 0 && codec && codec->writePng(image, path)) {
        lastScreenshot_ = path;
        engine::log::info("window", "screenshot written to " + path);
    }
}

// One frame: the director advances by dt seconds, then the scene is drawn, read back if a
// screenshot was asked for, and shown.
void DesktopWindow::step(float dt) {
    engine::Director& director = engine::Director::get();
    director.mainLoop(dt);
    syncTitle();
    director.drawFrame(*backend_);
    if (screenshotWanted_) {
        screenshotWanted_ = false;
        writeScreenshot(readBack());
    }
    SDL_RenderPresent(renderer_.get());
}

// Draws and shows the scene as it stands, without advancing time, and returns its pixels.
engine::Image DesktopWindow::capture() {
    engine::Director::get().drawFrame(*backend_);
    engine::Image image = readBack();
    SDL_RenderPresent(renderer_.get());
    return image;
}

int DesktopWindow::run() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (pumpEvents()) {
        Uint64 start = SDL_GetPerformanceCounter();
        // Measured from start to start, so the previous round's sleep is included. After a stop of
        // 3 seconds the engine sees only 0.25.
        float dt = std::min(static_cast<float>(start - last) / frequency, kLongestFrame);
        last = start;
        step(dt);
        // Hold the director's frame rate; in the background, only wake for events.
        double interval = engine::Director::get().animationInterval();
        // Rounds then come about ten times a second. SDL_Delay() does not wake early, so an event
        // can wait up to 100 ms.
        if (backgrounded_ || !engine::Director::get().isAnimating()) interval = 0.1;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // With an interval of 16.67 ms and 5 ms spent, the sleep is 11 ms, the fraction being
        // dropped. A frame that took too long is followed by the next at once.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    shutdown();
    return 0;
}

// Called by run() and again by the destructor, and acts only the first time. Without a backend,
// open() never got as far as installing the services, so there is nothing to undo. The application
// is shut down first, while services and sound are still there for it.
void DesktopWindow::shutdown() {
    if (shutDown_ || !backend_) return;
    shutDown_ = true;
    if (app_) app_->shutdown();
    finishEngineServices();
    engine::audio().setBackend(nullptr);
}

// Returns the process's exit code: 1 with a message on stderr if the window or the application did
// not start, otherwise that of run(). The window is a local, so its destructor cleans up on each
// of these ways out.
int runWindow(const PlatformConfig& config, std::unique_ptr<engine::Application> app) {
    DesktopWindow window(config);
    if (!window.open()) {
        std::fprintf(stderr, "poemgrid: %s\n", window.error().c_str());
        return 1;
    }
    if (!window.launch(std::move(app))) {
        std::fprintf(stderr, "poemgrid: the application did not start\n");
        return 1;
    }
    return window.run();
}

}  // namespace platform
