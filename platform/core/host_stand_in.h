#pragma once

#include <vector>

#include "engine/core/host_bridge.h"

namespace platform {

// Registers each method with the engine's host bridge in place of a real host application:
// a call is logged on stderr, and the bridge records it (HostBridge::takeCalls) for the
// driver's "host" command and for tests.
void registerHostStandIns(const std::vector<engine::HostMethod>& methods);

}  // namespace platform
