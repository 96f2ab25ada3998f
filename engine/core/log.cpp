/*
 * Routes each log line through one replaceable sink, which prints to stderr by default. The
 * minimum level is checked inside that default sink, so a replacement sink receives every level.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace engine::log {
namespace {

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warn:
            return "warn";
        case Level::Error:
            return "error";
    }
    return "info";
}

Level initialMinimum() {
    const char* env = std::getenv("POEMGRID_LOG");
    if (env && std::string(env) == "debug") return Level::Debug;
    if (env && std::string(env) == "warn") return Level::Warn;
    return Level::Info;
}

// The environment is read on first use, and a later setMinimumLevel() overrides it. Unrecognised
// values leave the level at Info.
Level& minimum() {
    static Level level = initialMinimum();
    return level;
}

void stderrSink(Level level, std::string_view component, std::string_view message) {
    if (level < minimum()) return;
    // Explicit lengths are needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s %.*s: %.*s\n", levelName(level), static_cast<int>(component.size()),
                 component.data(), static_cast<int>(message.size()), message.data());
}

Sink& currentSink() {
    static Sink sink = &stderrSink;
    return sink;
}

}  // namespace

void write(Level level, std::string_view component, std::string_view message) {
    currentSink()(level, component, message);
}

void warnOnce(std::string_view component, std::string_view key, std::string_view message) {
    static std::set<std::string> seen;
    // The newline keeps pairs apart: without it, "a" with "bc" and "ab" with "c" would share one
    // id.
    std::string id = std::string(component) + '\n' + std::string(key);
    if (!seen.insert(id).second) return;
    warn(component, message);
}

Sink setSink(Sink sink) {
    Sink previous = currentSink();
    // A null sink brings back the stderr one.
    currentSink() = sink ? sink : &stderrSink;
    return previous;
}

void setMinimumLevel(Level level) {
    minimum() = level;
}

}  // namespace engine::log
