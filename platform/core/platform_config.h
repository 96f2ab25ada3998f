#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/host_bridge.h"
#include "engine/core/math.h"

namespace platform {

// What every platform is started with.
struct PlatformConfig {
    std::string assetsDir;
    // The writable directory; created when missing.
    std::string dataDir;
    // Pins the wall clock ("the current time in seconds") to this value at launch; it then
    // moves with virtual time only. Unset, the clock is the real one.
    std::optional<double> epoch;
    // The static methods the application calls on its host, answered by stand-ins.
    std::vector<engine::HostMethod> hostMethods;
    // The application's design resolution: the size of the headless surface, the shape of the
    // window, and the director's design area until the application sets its own.
    engine::Size designSize;
    // The title of the application's window; empty: the name the application gives its render
    // view.
    std::string windowTitle;
};

}  // namespace platform
