#pragma once

#include <string>
#include <vector>

namespace platform {

// One static method that the host application offers, as the game looks it up.
struct HostMethod {
    std::string classPath;
    std::string method;
    std::string signature;
};

// Registers each method with the engine's host bridge in place of a real host application:
// a call is logged on stderr, and the bridge records it (HostBridge::takeCalls) for the
// driver's "host" command and for tests.
void registerHostStandIns(const std::vector<HostMethod>& methods);

}  // namespace platform
