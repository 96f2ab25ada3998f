/*
 * Hosts an application with no window, on a software renderer whose pixels live in memory owned
 * here. The constructor prepares the drawing chain, launch() resets the director, installs the
 * services and starts the application, and frame() then advances the game by a fixed step. Nothing
 * is drawn by frame() itself: capture() draws when a picture is asked for. If the drawing chain
 * cannot be built, backend_ stays null and the application can still be launched and run, but
 * captures come back empty.
 */
#include "platform/headless/headless_platform.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/media/image_decoder.h"
#include "engine/scene/render_texture.h"
#include "platform/core/engine_services.h"
#include "platform/core/fresh_pages.h"
#include "platform/core/sdl_render_backend.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(PlatformConfig config) : config_(std::move(config)) {
    const int width = static_cast<int>(config_.designSize.width);
    const int height = static_cast<int>(config_.designSize.height);
    if (width <= 0 || height <= 0) {
        engine::log::error("headless", "no design size to draw at");
        return;
    }
    // The renderer's own layout; pictures are converted to RGBA when they are read back. The
    // pixels start cleared, as SDL's own would, their pages mapped at once.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    // Four bytes a pixel with no padding between rows: a 480 x 320 design needs a pitch of 1920
    // and 614400 bytes in all.
    framePixels_ = std::make_unique<ZeroedPages>(pitch * static_cast<std::size_t>(height));
    if (framePixels_->data())
        surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(framePixels_->data(), width, height, 32,
                                                          static_cast<int>(pitch),
                                                          SDL_PIXELFORMAT_ARGB8888));
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        engine::log::error("headless", std::string("no software renderer: ") + SDL_GetError());
        return;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_.get());
    backend_->setSoftwareSurface(surface_.get());
}

HeadlessPlatform::~HeadlessPlatform() {
    if (isRunning()) shutdown();
    app_.reset();
    // The factory set in launch() holds a bare pointer to backend_, so it must be removed before
    // the backend goes.
    engine::setOffscreenTargetFactory(nullptr);
    if (backend_) backend_->releaseRenderer();
    // The members go in the order that SDL needs: the backend, its renderer, the surface.
}

bool HeadlessPlatform::launch(std::unique_ptr<engine::Application> app) {
    engine::Director& director = engine::Director::get();
    // The reset comes first because the frame size and services that follow are set up on the
    // fresh director.
    director.reset();
    director.setFrameSize(config_.designSize);
    installEngineServices(config_);
    engine::audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    if (backend_) {
        engine::setOffscreenTargetFactory([backend = backend_.get()](int w, int h) {
            return backend->makeOffscreenTarget(w, h);
        });
    }
    app_ = std::move(app);
    // Cleared so that a platform that was shut down can launch again. The application is already
    // stored at this point, so even when its launch fails isRunning() is true and shutdown() will
    // reach it.
    shutDown_ = false;
    return app_ && app_->didFinishLaunching();
}

void HeadlessPlatform::frame() {
    engine::Director::get().mainLoop(kFrameSeconds);
}

void HeadlessPlatform::background() {
    // Once the application is shut down, or before there is one, the notice is skipped but the
    // frame still runs.
    if (isRunning()) app_->didEnterBackground();
    frame();
}

void HeadlessPlatform::foreground() {
    if (isRunning()) app_->willEnterForeground();
    frame();
}

void HeadlessPlatform::shutdown() {
    if (shutDown_) return;
    // Set before the calls below, so a nested or repeated shutdown returns at once. The
    // application goes first, while the services it may use are still up.
    shutDown_ = true;
    if (app_) app_->shutdown();
    finishEngineServices();
}

engine::Image HeadlessPlatform::capture() {
    engine::Image image;
    if (!backend_) return image;
    // Draws the game as it stands without advancing its time, so two captures in a row show the
    // same moment.
    engine::Director::get().drawFrame(*backend_);
    image.width = surface_->w;
    image.height = surface_->h;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    SDL_LockSurface(surface_.get());
    // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in memory order on any machine. The target
    // pitch is width * 4, as the image has no row padding, while the source uses the surface's own
    // pitch.
    SDL_ConvertPixels(image.width, image.height, surface_->format->format, surface_->pixels,
                      surface_->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
    SDL_UnlockSurface(surface_.get());
    return image;
}

bool HeadlessPlatform::screenshot(const std::string& path) {
    engine::Image image = capture();
    engine::ImageDecoder* codec = engine::imageDecoder();
    // False for an empty capture, for a missing codec and for a failed write alike; the driver
    // answers all three as "cannot write".
    return image.width > 0 && codec && codec->writePng(image, path);
}

}  // namespace platform
