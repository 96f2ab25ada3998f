#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Node;
}
class GameLayer;
class ggxs_GameLayer;
class clsrw_GameLayer;

// Moves read off a running pass as a player looking at the screen would choose them, as driver
// commands. How a chosen node is tapped is the caller's: the soak benchmark taps its design
// point (the default), the headless tour its path from the scene.
namespace play_moves {

// "tap X Y" (or another command taking a point) at a design point.
std::string at(const char* command, engine::Vec2 point);
inline std::string tap(engine::Vec2 point) {
    return at("tap", point);
}

// The command that taps a node.
using NodeTap = std::string (*)(const engine::Node&);
// "tap X Y" at the node's anchor on the screen.
std::string tapAnchor(const engine::Node& node);

// Poem puzzle: one swap that brings a misplaced tile's rightful character into its cell; none
// when the board is solved.
std::vector<std::string> solvingSwap(GameLayer& layer, NodeTap tapOf = tapAnchor);
// Poem puzzle: one swap of two misplaced tiles that puts neither home, spending a move for
// nothing; none when there is no such pair.
std::vector<std::string> wastedSwap(GameLayer& layer, NodeTap tapOf = tapAnchor);

// Quiz: the right option once the options have landed, or continue after an answer; none when
// the question cannot be read (the finish dialog is up).
std::vector<std::string> quizAnswer(GameLayer& layer);

// Fill-in: taps on free tiles that spell `text`; a character no free tile shows is left out.
std::vector<std::string> spellingTaps(const ggxs_GameLayer& layer, const std::string& text,
                                      NodeTap tapOf = tapAnchor);
// The first half of the pass's answer, and the rest of it in reverse order.
std::string answerHalf(const ggxs_GameLayer& layer);
std::string restReversed(const ggxs_GameLayer& layer);

// Riddle: taps that fill every empty slot, with the answer's own tiles when `right`, else with
// tiles of characters the answer lacks.
std::vector<std::string> riddleRowTaps(const clsrw_GameLayer& layer, bool right,
                                       NodeTap tapOf = tapAnchor);

}  // namespace play_moves
