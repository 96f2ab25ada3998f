#pragma once

#include <string>
#include <vector>

#include "game/app/app_factory.h"
#include "platform/headless/driver.h"

namespace game_test {

// Runs one stop of the tour as the tour does: its fixed commands, then those it gives in turns.
// Answers the first command that was not answered ok, or "" when every one was.
inline std::string runTourStop(platform::Driver& driver, const GameTourStop& stop) {
    auto run = [&](const std::vector<std::string>& commands) -> std::string {
        for (const std::string& command : commands)
            if (driver.execute(command).rfind("{\"ok\":true", 0) != 0) return command;
        return "";
    };
    std::string failed = run(stop.commands);
    for (int turn = 0; failed.empty() && stop.steps && turn < 500; ++turn) {
        const std::vector<std::string> more = stop.steps();
        if (more.empty()) break;
        failed = run(more);
    }
    return failed;
}

}  // namespace game_test
