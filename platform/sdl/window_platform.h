#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/media/texture.h"
#include "platform/core/platform_config.h"
#include "platform/core/sdl_handles.h"

union SDL_Event;

namespace platform {

class SdlRenderBackend;

// The desktop window: portrait and resizable, the design area letterboxed in it, real time at
// the director's frame interval, the left mouse button as the finger, Escape and Backspace as
// the Back key, F12 for a screenshot into the writable directory. Minimising sends the
// application to the background and restoring brings it back; closing ends it.
class DesktopWindow {
  public:
    explicit DesktopWindow(PlatformConfig config);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window and its renderer and readies the engine's services. False (with the
    // reason in error()) when there is no display or no renderer.
    bool open();
    const std::string& error() const { return error_; }
    bool launch(std::unique_ptr<engine::Application> app);

    // Runs frames in real time until the window is closed, then shuts down. The exit code.
    int run();

    // --- pieces of run(), for tests ---
    // Handles every pending event; false once the window has been closed.
    bool pumpEvents();
    void handleEvent(const SDL_Event& event);
    // One frame of dt seconds, drawn and shown.
    void step(float dt);
    // Draws the current frame and reads it back (the whole window, bars included).
    engine::Image capture();
    // The application's shutdown, then the services; idempotent.
    void shutdown();
    bool isShutDown() const { return shutDown_; }
    // The application leaves (the window is minimised, the page hidden) or comes back; each
    // reaches the application once however often it is said.
    void enterBackground();
    void enterForeground();

    SDL_Window* window() const { return window_.get(); }
    bool isBackgrounded() const { return backgrounded_; }
    // Where the last F12 picture went; empty before the first.
    const std::string& lastScreenshot() const { return lastScreenshot_; }

  private:
    void syncFrameSize();
    void syncTitle();
    engine::Vec2 mouseToDesign(int x, int y) const;
    engine::Image readBack() const;
    void writeScreenshot(const engine::Image& image);

    PlatformConfig config_;
    std::unique_ptr<engine::Application> app_;
    WindowHandle window_;
    RendererHandle renderer_;
    std::unique_ptr<SdlRenderBackend> backend_;
    std::string error_;
    std::string title_;
    std::string lastScreenshot_;
    bool videoStarted_ = false;
    bool closed_ = false;
    bool shutDown_ = false;
    bool backgrounded_ = false;
    bool fingerDown_ = false;
    bool screenshotWanted_ = false;
};

// Opens a window, runs the application in it and returns the exit code; a window that cannot
// be opened gives one line on stderr and 1.
int runWindow(const PlatformConfig& config, std::unique_ptr<engine::Application> app);

}  // namespace platform
