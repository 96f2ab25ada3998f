#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <memory>
#include <set>

#include "engine/director/director.h"
#include "engine/scene/node_path.h"
#include "engine/scene/scene.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/app/play_moves.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/dialogs/ggxs_finish_dlg_layer.h"
#include "game/modes/fillin/ggxs_box.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/modes/riddle/clsrw_kong_box.h"
#include "game/screens/level_view_touch.h"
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
// A tap on a node of the running scene, named by its way from the scene.
std::string tapNode(const engine::Node& node) {
    engine::Scene* scene = engine::Director::get().runningScene();
    return "tap-node " + (scene ? engine::NodePath::to(node, *scene).text() : std::string("-"));
}
// A tap on the nearest node with the tag, or on a child of it by its place among the children.
std::string tapTag(int tag) {
    return "tap-node " + std::to_string(tag);
}
std::string tapChild(int tag, int index) {
    return "tap-node " + std::to_string(tag) + "/[" + std::to_string(index) + "]";
}

// The first level of the map on screen, tapped once, then `after`.
std::function<std::vector<std::string>()> tapFirstLevel(std::string after) {
    auto done = std::make_shared<bool>(false);
    return [after, done]() -> std::vector<std::string> {
        if (*done) return {};
        *done = true;
        std::function<engine::Node*(engine::Node&)> find = [&](engine::Node& node) {
            if (dynamic_cast<LsTouch*>(&node) && node.tag() == 0) return &node;
            for (const auto& child : node.children())
                if (engine::Node* found = find(*child)) return found;
            return static_cast<engine::Node*>(nullptr);
        };
        engine::Scene* scene = engine::Director::get().runningScene();
        engine::Node* tile = scene ? find(*scene) : nullptr;
        // Without a map the tap names no node and the tour says so.
        return {tile ? tapNode(*tile) : "tap-node no-level-map", after};
    };
}

// Long enough for a fade to finish and the new screen's own entrance to settle.
constexpr const char* kSettle = "wait 1";
// The help pages turn on a tap anywhere; the tips sit in the pass's control row.
constexpr engine::Vec2 kHelpTap{360, 640};
constexpr engine::Vec2 kTitleTip{400, 915};
constexpr engine::Vec2 kMeaningTip{520, 915};
constexpr engine::Vec2 kRiddleClueTip{495, 720};
constexpr engine::Vec2 kRiddleRevealTip{620, 720};
// The fill-in pass's tips.
constexpr engine::Vec2 kFillInTitleTip{640, 290};
constexpr engine::Vec2 kFillInMeaningTip{500, 290};

// Commands given in turns: `next` reads the play layer as it stands and answers its taps, or
// none once the pass is over; the finish dialog's entrance is then waited for once.
std::function<std::vector<std::string>()> playBoard(
    std::function<std::vector<std::string>(GameLayer&)> next, double settle) {
    auto settled = std::make_shared<bool>(false);
    return [next, settle, settled]() -> std::vector<std::string> {
        GameLayer* layer = g_mainlayer;
        if (!layer || *settled) return {};
        if (layer->bBusy) return {"wait 0.2"};
        if (!layer->getChildByTag(GameLayer::kFinishDlgTag)) {
            std::vector<std::string> taps = next(*layer);
            if (!taps.empty()) return taps;
        }
        *settled = true;
        return {"wait " + std::to_string(settle)};
    };
}

// One step of a quiz pass answered right from its content: the right option once the options
// have landed, then continue; none once the finish dialog is up.
std::vector<std::string> quizAnswer(GameLayer& layer) {
    if (layer.getChildByTag(GameLayer::kQuizContinueTag))
        return {tapChild(GameLayer::kQuizContinueTag, 0), "wait 3.2"};
    const int right = std::atoi(layer.question.answer.c_str());
    if (right < 1 || right > 3) return {};
    return {tapChild(GameLayer::kQuizOptionsTag, right - 1), "wait 0.5"};
}

// The finish dialog's next button, once.
std::function<std::vector<std::string>()> tapNextInFinishDlg() {
    auto done = std::make_shared<bool>(false);
    return [done]() -> std::vector<std::string> {
        GameLayer* layer = g_mainlayer;
        auto* dialog =
            layer ? dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag))
                  : nullptr;
        if (*done || !dialog || !dialog->buttonMenu()) return {};
        *done = true;
        const auto& buttons = dialog->buttonMenu()->children();
        if (buttons.size() < 3) return {};
        // The dialog slides out, the next poem is dealt and its tiles land.
        return {tapNode(*buttons[2]), "wait 6"};
    };
}

// The taps that fill every empty slot of the running riddle, read off its candidates: the
// answer's own tiles when `right`, else tiles of characters the answer lacks; then one wait of
// `settle` s, once. None when no riddle is up or its row is full.
std::function<std::vector<std::string>()> fillRiddleRow(bool right, double settle) {
    auto done = std::make_shared<bool>(false);
    return [right, settle, done]() -> std::vector<std::string> {
        clsrw_GameLayer* layer = g_clsrw_mainlayer;
        if (!layer || *done) return {};
        *done = true;
        std::vector<std::string> taps = play_moves::riddleRowTaps(*layer, right, tapNode);
        if (taps.empty()) return {};
        taps.push_back("wait " + std::to_string(settle));
        return taps;
    };
}

// Commands made once from the fill-in pass as it stands, followed by `after`.
std::function<std::vector<std::string>()> onFillInPass(
    std::function<std::vector<std::string>(const ggxs_GameLayer&)> make, std::string after) {
    auto done = std::make_shared<bool>(false);
    return [make, after, done]() -> std::vector<std::string> {
        if (*done || !g_ggxs_mainlayer) return {};
        *done = true;
        std::vector<std::string> commands = make(*g_ggxs_mainlayer);
        commands.push_back(after);
        return commands;
    };
}

// A button of the fill-in finish dialog (0 return, 1 play again, 2 next), once it is up; a pass
// still running is waited for until its time runs out. A hidden button is not tapped: the
// dialog's slide-in is waited for instead.
std::function<std::vector<std::string>()> tapFillInDlgButton(int index, std::string after) {
    auto done = std::make_shared<bool>(false);
    return [index, after, done]() -> std::vector<std::string> {
        ggxs_GameLayer* layer = g_ggxs_mainlayer;
        if (*done || !layer) return {};
        auto* dialog =
            dynamic_cast<ggxs_FinishDlgLayer*>(layer->getChildByTag(ggxs_GameLayer::kFinishDlgTag));
        if (!dialog || !dialog->buttonMenu()) return {"wait 0.5"};
        *done = true;
        const auto& buttons = dialog->buttonMenu()->children();
        const auto i = static_cast<std::size_t>(index);
        if (i >= buttons.size() || !buttons[i]->isVisible()) return {"wait 2.6"};
        return {tapNode(*buttons[i]), after};
    };
}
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
        {"grade-select", {tapTag(SelectGame::kPoemTag), kSettle}},
        {"grade-select-pressed", {at("down", SelectPassLayer::gradePosition(0))}},
        {"mode-select-by-back", {"cancel", "key back", kSettle}},
        {"start-by-up", {tap(up), "wait 3"}},
        // The quiz: its map, a swipe to the second page and back, level 1 with its options
        // landed (0.5 s + 2.5 s), the second option pressed, and Back to the map.
        {"quiz-map", {tap(start), kSettle, tapTag(SelectGame::kQuizTag), kSettle}},
        {"quiz-map-page-2", {"drag 600 700 200 700 0.3", "wait 0.5"}},
        {"quiz-pass", {"drag 200 700 600 700 0.3", "wait 0.5"}, tapFirstLevel("wait 3.5")},
        {"quiz-option-pressed", {tapChild(GameLayer::kQuizOptionsTag, 1), "wait 0.5"}},
        {"quiz-finish", {}, playBoard(quizAnswer, 5.0)},
        {"quiz-map-by-back", {"key back", kSettle}},
        // The poem puzzle: the first grade's list, the help pages of its first poem, the
        // pass while its tiles fall and once they have landed, two tips, and Back to the list.
        {"poem-list",
         {"key back", kSettle, tapTag(SelectGame::kPoemTag), kSettle,
          tapTag(SelectPassLayer::kFirstGradeTag), kSettle}},
        {"poem-help", {tap(ListLayer::rowPositionAtTop(0)), "wait 0.5"}},
        {"poem-help-page-4", {tap(kHelpTap), tap(kHelpTap), tap(kHelpTap)}},
        {"poem-pass-drop-in", {tap(kHelpTap), "wait 1.2"}},
        {"poem-pass", {"wait 5"}},
        {"poem-title-tip", {tap(kTitleTip), "wait 1.2"}},
        {"poem-meaning-tip", {tap(kMeaningTip), "wait 1.2"}},
        // The board solved by reading it, the finish dialog with its stars, the next poem,
        // and that poem lost by spending every move on swaps that fix nothing.
        {"poem-finish",
         {},
         playBoard([](GameLayer& l) { return play_moves::solvingSwap(l, tapNode); }, 5.5)},
        {"poem-next-pass", {}, tapNextInFinishDlg()},
        {"poem-game-over",
         {},
         playBoard([](GameLayer& l) { return play_moves::wastedSwap(l, tapNode); }, 2.0)},
        {"poem-list-by-back", {"key back", kSettle}},
        // The largest board: the fourth grade opens on eight lines of seven characters and
        // their marks (64 tiles land within 5.1 s).
        {"poem-pass-8x8",
         {"key back", kSettle, tap(SelectPassLayer::gradePosition(3)), kSettle,
          tap(ListLayer::rowPositionAtTop(0)), "wait 6"}},
        {"poem-list-grade-4-by-back", {"key back", kSettle}},
        // The fill-in mode: its map, a pass while its tiles fall, half of the line spelt, the
        // rest in the wrong order, the two tips, the line spelt and its finish dialog, the
        // next pass with its time run out, and the map again by the dialog's return button.
        {"fillin-map",
         {"key back", kSettle, "key back", kSettle, tapTag(SelectGame::kFillInTag), kSettle}},
        {"fillin-pass-drop-in", {}, tapFirstLevel("wait 0.9")},
        {"fillin-half-spelt",
         {"wait 1.4"},
         onFillInPass(
             [](const ggxs_GameLayer& l) {
                 return play_moves::spellingTaps(l, play_moves::answerHalf(l), tapNode);
             },
             "wait 0.2")},
        {"fillin-wrong-answer",
         {},
         onFillInPass(
             [](const ggxs_GameLayer& l) {
                 return play_moves::spellingTaps(l, play_moves::restReversed(l), tapNode);
             },
             "frames 6")},
        {"fillin-title-tip", {"wait 0.4", tap(kFillInTitleTip), "wait 1.2"}},
        {"fillin-meaning-tip", {tap(kFillInMeaningTip), "wait 1.2"}},
        {"fillin-finish",
         {},
         onFillInPass(
             [](const ggxs_GameLayer& l) {
                 return play_moves::spellingTaps(l, l.poemRow.answer, tapNode);
             },
             "wait 3")},
        {"fillin-time-up", {}, tapFillInDlgButton(2, "wait 23.5")},
        {"fillin-map-by-return", {}, tapFillInDlgButton(0, kSettle)},
        // The riddle: its map, the first riddle while its candidates arrive, a second clue
        // bought, a wrong row blinking red, a revealed character, and the riddle solved.
        {"riddle-map", {"key back", kSettle, tapTag(SelectGame::kRiddleTag), kSettle}},
        {"riddle-pass-arriving", {}, tapFirstLevel("wait 0.6")},
        {"riddle-second-clue", {"wait 1", tap(kRiddleClueTip), "wait 0.6"}},
        // Caught while the red characters show (each blink is 0.4 s, shown in its second half).
        {"riddle-wrong-answer", {}, fillRiddleRow(false, 0.3)},
        {"riddle-revealed", {"wait 2", tap(kRiddleRevealTip), "wait 1"}},
        // The row blinks for 1 s, then the dialog slides in over 0.4 s.
        {"riddle-finish", {}, fillRiddleRow(true, 1.6)},
    };
}
