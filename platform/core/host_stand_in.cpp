#include "platform/core/host_stand_in.h"

#include "engine/core/host_bridge.h"
#include "engine/core/log.h"

namespace platform {

void registerHostStandIns(const std::vector<engine::HostMethod>& methods) {
    for (const engine::HostMethod& m : methods) {
        std::string name = m.classPath + "." + m.method + m.signature;
        engine::hostBridge().registerStatic(m.classPath, m.method, m.signature, [name](int arg) {
            engine::log::info("host", name + " called with " + std::to_string(arg));
        });
    }
}

}  // namespace platform
