/*
 * Puts its own function in place of the log sink, keeps the lines it receives in a static list,
 * and restores the earlier sink when destroyed. The list is shared by all instances, and creating
 * one empties it.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace test_support {

// Collects warning and error lines while alive, so a test can assert what was reported.
class LogCapture {
  public:
    LogCapture() : previous_(engine::log::setSink(&LogCapture::collect)) { lines().clear(); }
    ~LogCapture() { engine::log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& warnings() const { return lines(); }
    bool contains(const std::string& part) const { return count(part) > 0; }
    // Counts lines, so a part that stands twice in one line adds one.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    static void collect(engine::log::Level level, std::string_view component,
                        std::string_view message) {
        // Relies on the Level values rising with severity.
        if (level < engine::log::Level::Warn) return;
        // Copied into a string, since the views need not outlive the call.
        lines().push_back(std::string(component) + ": " + std::string(message));
    }
    engine::log::Sink previous_;
};

}  // namespace test_support
