#include "platform/core/host_stand_in.h"

#include "engine/core/host_bridge.h"
#include "engine/core/log.h"

namespace platform {

void registerHostStandIns(const std::vector<engine::HostMethod>& methods) {
    for (const engine::HostMethod& m : methods) {
        std::string name = m.method + m.signature + " of " + m.classPath;
        // The caller says what it asked for; here only that no host application took it.
        engine::hostBridge().registerStatic(m.classPath, m.method, m.signature, [name](int arg) {
            engine::log::debug("host", "no host application here: " + name + " with " +
                                           std::to_string(arg) + " does nothing");
        });
    }
}

}  // namespace platform
