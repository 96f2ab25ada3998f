#pragma once

#include <string>
#include <vector>

#include "platform/headless/host_stand_in.h"

namespace platform {

struct ServicesConfig {
    std::string assetsDir;
    // The writable directory; created when missing.
    std::string dataDir;
    std::vector<HostMethod> hostMethods;
};

// Readies the engine's services for an application, the same way for the window and for
// headless runs: assets and writable directory, the settings store ("settings.db" in the
// writable directory), the picture codec, the fonts, the host stand-ins, and the director's
// virtual time on audio events and host calls.
void installEngineServices(const ServicesConfig& config);

// The end of a run: the running scene ends, the settings store is checkpointed and closed.
void finishEngineServices();

}  // namespace platform
