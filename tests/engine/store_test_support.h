#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

#include "engine/core/log.h"

namespace store_test {

// Collects warning and error lines while alive, so a test can assert what was reported.
class LogCapture {
  public:
    LogCapture() : previous_(engine::log::setSink(&LogCapture::collect)) { lines().clear(); }
    ~LogCapture() { engine::log::setSink(previous_); }

    const std::vector<std::string>& warnings() const { return lines(); }
    bool contains(const std::string& part) const {
        for (const std::string& line : lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    static void collect(engine::log::Level level, std::string_view component,
                        std::string_view message) {
        if (level < engine::log::Level::Warn) return;
        lines().push_back(std::string(component) + ": " + std::string(message));
    }
    engine::log::Sink previous_;
};

using test_support::TempDir;

}  // namespace store_test
