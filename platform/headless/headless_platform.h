#pragma once

#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "platform/core/platform_config.h"
#include "platform/core/sdl_handles.h"
#include "platform/headless/driver_target.h"

namespace platform {

class SdlRenderBackend;
class ZeroedPages;

// Runs an application without a window: exact 1/60 s frames of virtual time, input injected
// in design coordinates, drawing into a software surface of the design size on demand, recorded
// audio (engine::audio().takeEvents()) and recorded host calls (engine::hostBridge().takeCalls()).
// One instance at a time: the engine's services are process-wide.
class HeadlessPlatform : public DriverTarget {
  public:
    explicit HeadlessPlatform(PlatformConfig config);
    // Runs the shutdown sequence if the application is still up.
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Fresh director and services, then the application's launch. False when it reports
    // failure (the platform stays usable for inspection).
    bool launch(std::unique_ptr<engine::Application> app);
    engine::Application* application() const { return app_.get(); }
    bool isRunning() const { return app_ != nullptr && !shutDown_; }

    // One frame of virtual time; frames, waits and input come from DriverTarget.
    void frame() override;
    void background() override;
    void foreground() override;

    // The application's shutdown, then the end of the scene and of the settings store.
    void shutdown() override;

    // --- looking ---
    // Draws the current frame and returns its pixels, rows top-down.
    engine::Image capture();
    bool screenshot(const std::string& path) override;
    SdlRenderBackend& renderBackend() { return *backend_; }

  private:
    PlatformConfig config_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<ZeroedPages> framePixels_;  // outlives the surface drawn into it
    SurfaceHandle surface_;
    RendererHandle renderer_;
    std::unique_ptr<SdlRenderBackend> backend_;
    bool shutDown_ = false;
};

}  // namespace platform
