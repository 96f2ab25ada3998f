#include <cstdio>
#include <string>

#include "game/app/app_factory.h"
#include "game/screens/list_layer.h"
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
// The help pages turn on a tap anywhere; the tips sit in the pass's control row.
constexpr engine::Vec2 kHelpTap{360, 640};
constexpr engine::Vec2 kTitleTip{400, 915};
constexpr engine::Vec2 kMeaningTip{520, 915};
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
        // The quiz: its map, a swipe to the second page and back, level 1 with its options
        // landed (0.5 s + 2.5 s), the second option pressed, and Back to the map.
        {"quiz-map", {tap(start), kSettle, tap(SelectGame::modePosition(2)), kSettle}},
        {"quiz-map-page-2", {"drag 600 700 200 700 0.3", "wait 0.5"}},
        {"quiz-pass", {"drag 200 700 600 700 0.3", "wait 0.5", "tap 135 1031", "wait 3.5"}},
        {"quiz-option-pressed", {"tap 360 385", "wait 0.5"}},
        {"quiz-map-by-back", {"key back", kSettle}},
        // The poem puzzle: the first grade's list, the help pages of its first poem, the
        // pass while its tiles fall and once they have landed, two tips, and Back to the list.
        {"poem-list",
         {"key back", kSettle, tap(SelectGame::modePosition(0)), kSettle,
          tap(SelectPassLayer::gradePosition(0)), kSettle}},
        {"poem-help", {tap(ListLayer::rowPositionAtTop(0)), "wait 0.5"}},
        {"poem-help-page-4", {tap(kHelpTap), tap(kHelpTap), tap(kHelpTap)}},
        {"poem-pass-drop-in", {tap(kHelpTap), "wait 1.2"}},
        {"poem-pass", {"wait 5"}},
        {"poem-title-tip", {tap(kTitleTip), "wait 1.2"}},
        {"poem-meaning-tip", {tap(kMeaningTip), "wait 1.2"}},
        {"poem-list-by-back", {"key back", kSettle}},
    };
}
