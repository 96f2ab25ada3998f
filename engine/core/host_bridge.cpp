/*
 * Keeps a table of host functions and forwards integer calls to them. Registration and calls share
 * one linear lookup that needs all three strings to match exactly, so overloads differing in
 * signature stay separate. Each forwarded call is also logged in calls_ until takeCalls() or
 * clear() empties it.
 */
#include "engine/core/host_bridge.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

HostBridge::Method* HostBridge::find(std::string_view classPath, std::string_view method,
                                     std::string_view signature) {
    for (Method& m : methods_) {
        if (m.classPath == classPath && m.method == method && m.signature == signature) return &m;
    }
    return nullptr;
}

void HostBridge::registerStatic(std::string classPath, std::string method, std::string signature,
                                std::function<void(int)> fn) {
    if (Method* existing = find(classPath, method, signature)) {
        existing->fn = std::move(fn);
        return;
    }
    methods_.push_back(
        {std::move(classPath), std::move(method), std::move(signature), std::move(fn)});
}

bool HostBridge::callStaticInt(std::string_view classPath, std::string_view method,
                               std::string_view signature, int arg) {
    Method* m = find(classPath, method, signature);
    // An entry registered with an empty function is treated like a missing one, since calling an
    // empty std::function would throw.
    if (!m || !m->fn) {
        log::warn("host", "no host method " + std::string(classPath) + "." + std::string(method) +
                              std::string(signature) + "; call dropped");
        return false;
    }
    // Recorded before the function runs, so calls it makes in turn are listed after this one.
    // Without a time source the stamp is 0.
    calls_.push_back({now_ ? now_() : 0.0, m->classPath, m->method, m->signature, arg});
    // A copy, because the host function may register or clear methods while it runs.
    std::function<void(int)> fn = m->fn;
    fn(arg);
    return true;
}

void HostBridge::clear() {
    methods_.clear();
    calls_.clear();
}

std::vector<HostBridge::Call> HostBridge::takeCalls() {
    return std::exchange(calls_, {});
}

void HostBridge::setTimeSource(std::function<double()> now) {
    now_ = std::move(now);
}

HostBridge& hostBridge() {
    static HostBridge bridge;
    return bridge;
}

}  // namespace engine
