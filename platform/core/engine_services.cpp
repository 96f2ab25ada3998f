/*
 * Sets up the engine's shared services from one configuration before an application runs, and
 * shuts them down after it. The order matters: the writable directory is chosen before the
 * settings store takes its path from it, and earlier audio events and host calls are drained last,
 * once everything is in place. Shutting down goes from the director to the store.
 */
#include "platform/core/engine_services.h"

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/media/image_decoder.h"
#include "engine/store/files.h"
#include "engine/store/settings_store.h"
#include "platform/core/host_stand_in.h"
#include "platform/core/sdl_image_decoder.h"
#include "platform/core/ttf_font_provider.h"

namespace platform {

void installEngineServices(const PlatformConfig& config) {
    engine::files().setAssetsRoot(config.assetsDir);
    if (!engine::files().setWritableDir(config.dataDir))
        engine::log::warn("platform", "writable directory " + config.dataDir + " is not usable");
    // The path is joined without a separator, so writablePath() has to end in one.
    engine::settings().open(engine::files().writablePath() + "settings.db");
    engine::Director::get().setDesignResolution(config.designSize);
    if (config.epoch) {
        engine::wallClock().pin(*config.epoch);
    } else {
        engine::wallClock().unpin();
    }

    // A decoder already set is kept.
    if (!engine::imageDecoder()) engine::setImageDecoder(std::make_unique<SdlImageDecoder>());
    installTtfFontProvider();

    auto virtualTime = [] { return engine::Director::get().time(); };
    engine::audio().setTimeSource(virtualTime);
    engine::hostBridge().setTimeSource(virtualTime);
    registerHostStandIns(config.hostMethods);
    // A fresh run reports only what it asked for itself.
    engine::audio().takeEvents();
    engine::hostBridge().takeCalls();
}

void finishEngineServices() {
    // The director ends first, so that settings written by a closing scene still reach the store.
    engine::Director::get().end();
    engine::settings().flush();
    engine::settings().close();
}

}  // namespace platform
