#include <cstdio>
#include <string>

#include "game/app/app_factory.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"

namespace {
std::string at(const char* command, engine::Vec2 point) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %g %g", command, point.x, point.y);
    return line;
}
std::string tap(engine::Vec2 point) {
    return at("tap", point);
}
// Long enough for a fade to finish and the new screen's own entrance to settle.
constexpr const char* kSettle = "wait 1";
}  // namespace

// The walk through the screens, in the order a player meets them. Screens that land later add
// their stops here.
std::vector<GameTourStop> gameTour() {
    const engine::Vec2 music{StartLayer::kMusicX, StartLayer::kMusicY};
    const engine::Vec2 start{StartLayer::kStartX, StartLayer::kStartY};
    const engine::Vec2 up{SelectGame::kUpX, SelectGame::kUpY};
    return {
        // The titles slide in after 1 s and 2 s.
        {"start", {"wait 3"}},
        {"start-music-off", {tap(music)}},
        {"mode-select", {tap(music), tap(start), kSettle}},
        {"grade-select", {tap(SelectGame::modePosition(0)), kSettle}},
        {"grade-select-pressed", {at("down", SelectPassLayer::gradePosition(0))}},
        {"mode-select-by-back", {"cancel", "key back", kSettle}},
        {"start-by-up", {tap(up), "wait 3"}},
    };
}
