#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

class GameLayer;
class ggxs_GameLayer;
class clsrw_GameLayer;

// Moves read off a running pass as a player looking at the screen would choose them, as driver
// commands tapping design points: long scripted sessions (the soak benchmark) play with them.
// The headless tour reads the same boards but taps nodes by their path.
namespace play_moves {

// "tap X Y" (or another command taking a point) at a design point.
std::string at(const char* command, engine::Vec2 point);
inline std::string tap(engine::Vec2 point) {
    return at("tap", point);
}

// Poem puzzle: one swap that brings a misplaced tile's rightful character into its cell; none
// when the board is solved.
std::vector<std::string> solvingSwap(GameLayer& layer);
// Poem puzzle: one swap of two misplaced tiles that puts neither home, spending a move for
// nothing; none when there is no such pair.
std::vector<std::string> wastedSwap(GameLayer& layer);

// Quiz: the right option once the options have landed, or continue after an answer; none when
// the question cannot be read (the finish dialog is up).
std::vector<std::string> quizAnswer(GameLayer& layer);

// Fill-in: taps on free tiles that spell `text`; a character no free tile shows is left out.
std::vector<std::string> spellingTaps(const ggxs_GameLayer& layer, const std::string& text);
// The first half of the pass's answer, and the rest of it in reverse order.
std::string answerHalf(const ggxs_GameLayer& layer);
std::string restReversed(const ggxs_GameLayer& layer);

// Riddle: taps that fill every empty slot, with the answer's own tiles when `right`, else with
// tiles of characters the answer lacks.
std::vector<std::string> riddleRowTaps(const clsrw_GameLayer& layer, bool right);

}  // namespace play_moves
