#pragma once

#include "platform/core/platform_config.h"

namespace platform {

// Readies the engine's services for an application, the same way for every platform: assets
// and writable directory, the settings store ("settings.db" in the writable directory), the
// design area, the wall clock, the picture codec, the fonts, the host stand-ins, and the director's
// virtual time on audio events and host calls.
void installEngineServices(const PlatformConfig& config);

// The end of a run: the running scene ends, the settings store is checkpointed and closed.
void finishEngineServices();

}  // namespace platform
