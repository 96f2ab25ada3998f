#pragma once

#include <string>
#include <string_view>

// Single-line logs on stderr: "level component: message".
namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view component, std::string_view message);

inline void debug(std::string_view c, std::string_view m) {
    write(Level::Debug, c, m);
}
inline void info(std::string_view c, std::string_view m) {
    write(Level::Info, c, m);
}
inline void warn(std::string_view c, std::string_view m) {
    write(Level::Warn, c, m);
}
inline void error(std::string_view c, std::string_view m) {
    write(Level::Error, c, m);
}

// Logs a warning only the first time this (component, key) pair is seen; used for missing
// pictures, sounds and keys so a frame loop does not flood the log.
void warnOnce(std::string_view component, std::string_view key, std::string_view message);

// Tests capture lines instead of printing them. Returns the previous sink.
using Sink = void (*)(Level, std::string_view component, std::string_view message);
Sink setSink(Sink sink);

// Lowest level printed by the default sink (Info by default; POEMGRID_LOG=debug lowers it).
void setMinimumLevel(Level level);

}  // namespace engine::log
