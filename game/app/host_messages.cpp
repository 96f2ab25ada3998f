/*
 * Sends message codes to one static host method, on a class path that is settled at first use and
 * can be replaced later. Each send is logged in words before the call.
 */
#include "game/app/host_messages.h"

#include <cstdlib>

#include "engine/core/host_bridge.h"
#include "engine/core/log.h"

#ifndef POEMGRID_HOST_BRIDGE_CLASS_DEFAULT
// A build that defines the macro itself replaces this default.
#define POEMGRID_HOST_BRIDGE_CLASS_DEFAULT "org/poemgrid/game/PoemGridHost"
#endif

const char* const kHostBridgeClass = POEMGRID_HOST_BRIDGE_CLASS_DEFAULT;

namespace {
std::string& classPathSetting() {
    // The environment is read once, on the first call; later changes to it have no effect.
    static std::string path = [] {
        const char* fromEnvironment = std::getenv("POEMGRID_HOST_BRIDGE_CLASS");
        // A variable that is set but empty counts as unset.
        return std::string(fromEnvironment && *fromEnvironment ? fromEnvironment
                                                               : kHostBridgeClass);
    }();
    return path;
}
}  // namespace

const std::string& hostBridgeClass() {
    return classPathSetting();
}

void setHostBridgeClass(std::string classPath) {
    // An empty path restores the compiled default, even where the environment named another class.
    classPathSetting() = classPath.empty() ? std::string(kHostBridgeClass) : std::move(classPath);
}

const char* hostMessageMeaning(int code) {
    switch (code) {
        case kHostShowAdvertisement:
            return "show an advertisement";
        case kHostOpenStorePage:
            return "open the store page";
        // A code without a case, such as 1, is still sent; only its log text falls back to this.
        default:
            return "handle a request it has no meaning for";
    }
}

void g_sendHostMessage(int code) {
    engine::log::info("game", std::string("asked the host to ") + hostMessageMeaning(code) +
                                  " (message " + std::to_string(code) + ")");
    engine::hostBridge().callStaticInt(hostBridgeClass(), kHostSendMsgMethod, kHostSendMsgSignature,
                                       code);
}

void g_marketClick() {
    g_sendHostMessage(kHostOpenStorePage);
}
