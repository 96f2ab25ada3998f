/*
 * Reads a poem, quiz, fill-in or riddle layer as it stands and answers with driver commands as
 * text; nothing here performs a tap itself. The board functions compare tiles with the expected
 * answer, then let `tapOf` write the command for each chosen tile, while the quiz uses fixed
 * screen points. An empty list means there is no move to make. Fill-in and riddle texts are cut
 * every three bytes, so they must consist of characters that take three bytes in UTF-8.
 */
#include "game/app/play_moves.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "game/modes/fillin/ggxs_box.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/modes/riddle/clsrw_kong_box.h"

namespace play_moves {

namespace {

// Tiles in the OK state and those of the BIAODIAN type count as home without a look at the answer,
// so no swap ever picks them.
bool isHome(const GameLayer& layer, Box* box) {
    return box->state == BOX_STATE_OK || box->getType() == BOX_TYPE_BIAODIAN ||
           layer.qipan.answerAt(box->col, box->row) == box->zi;
}

std::vector<std::string> swapTaps(const Box* a, const Box* b, NodeTap tapOf) {
    return {tapOf(*a), tapOf(*b), "wait 0.7"};
}

}  // namespace

std::string at(const char* command, engine::Vec2 point) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %g %g", command, point.x, point.y);
    return line;
}

std::string tapAnchor(const engine::Node& node) {
    return tap(node.worldAnchorPosition());
}

std::vector<std::string> solvingSwap(GameLayer& layer, NodeTap tapOf) {
    for (Box* box : layer.allBoxes) {
        if (isHome(layer, box)) continue;
        const std::string& want = layer.qipan.answerAt(box->col, box->row);
        // Passing over tiles that are home keeps a repeated character from being pulled out of a
        // cell where it is already right. Only the cell of `box` is sure to be solved by the swap.
        for (Box* other : layer.allBoxes)
            if (other != box && !isHome(layer, other) && other->zi == want)
                return swapTaps(box, other, tapOf);
    }
    return {};
}

std::vector<std::string> wastedSwap(GameLayer& layer, NodeTap tapOf) {
    std::vector<Box*> wrong;
    for (Box* box : layer.allBoxes)
        if (!isHome(layer, box)) wrong.push_back(box);
    // Both directions are tested, since either tile could land right. If the cells want A B C D
    // and show B A D C, the first and third tiles qualify. With B C A shown where A B C is wanted,
    // every swap would fix a cell, so the result is empty.
    for (Box* a : wrong)
        for (Box* b : wrong)
            if (a != b && layer.qipan.answerAt(b->col, b->row) != a->zi &&
                layer.qipan.answerAt(a->col, a->row) != b->zi)
                return swapTaps(a, b, tapOf);
    return {};
}

std::vector<std::string> quizAnswer(GameLayer& layer) {
    // Continue is looked for first, because an answer that can still be read would otherwise give
    // another option tap.
    if (layer.getChildByTag(GameLayer::kQuizContinueTag)) return {"tap 600 650", "wait 3.2"};
    const int right = std::atoi(layer.question.answer.c_str());
    // atoi gives 0 for text that is not a number, so an unreadable answer ends here too.
    if (right < 1 || right > 3) return {};
    // Options lie 115 apart downwards from 500: answer 1 taps y 500, answer 2 taps 385 and answer
    // 3 taps 270.
    return {tap({360, 500.0f - 115.0f * static_cast<float>(right - 1)}), "wait 0.5"};
}

std::vector<std::string> spellingTaps(const ggxs_GameLayer& layer, const std::string& text,
                                      NodeTap tapOf) {
    std::vector<std::string> taps;
    // The taps are only collected here, so bSelected does not change between characters; this set
    // keeps a repeated character from naming the same tile twice.
    std::set<const ggxs_Box*> used;
    for (std::size_t i = 0; i + 3 <= text.size(); i += 3) {
        for (const auto& box : layer.optBoxes) {
            if (box->bSelected || used.count(box.get()) || text.compare(i, 3, box->zi) != 0)
                continue;
            used.insert(box.get());
            taps.push_back(tapOf(*box));
            break;
        }
    }
    return taps;
}

std::string answerHalf(const ggxs_GameLayer& layer) {
    const int n = layer.answerLength();
    return layer.poemRow.answer.substr(0, static_cast<std::size_t>(n / 2) * 3);
}

std::string restReversed(const ggxs_GameLayer& layer) {
    std::string rest;
    const int n = layer.answerLength();
    // Takes up where answerHalf stops: with 7 characters that one returns 0 to 2, and this loop
    // gives 6, 5, 4, 3.
    for (int i = n - 1; i >= n / 2; --i)
        rest += layer.poemRow.answer.substr(static_cast<std::size_t>(i) * 3, 3);
    return rest;
}

std::vector<std::string> riddleRowTaps(const clsrw_GameLayer& layer, bool right, NodeTap tapOf) {
    const std::string& answer = layer.answerText;
    std::vector<std::string> taps;
    std::vector<const clsrw_Box*> used;
    for (std::size_t i = 0; i < layer.kongBoxes.size(); ++i) {
        if (!layer.kongBoxes[i]->isEmpty() || answer.size() < (i + 1) * 3) continue;
        const std::string want = answer.substr(i * 3, 3);
        for (const auto& box : layer.boxes) {
            // A wrong tile must show a character found nowhere in the answer, not merely one that
            // differs from this slot's.
            const bool fits = right ? want == box->zi : answer.find(box->zi) == std::string::npos;
            if (!box->isVisible() || !fits ||
                std::find(used.begin(), used.end(), box.get()) != used.end())
                continue;
            used.push_back(box.get());
            taps.push_back(tapOf(*box));
            break;
        }
    }
    return taps;
}

}  // namespace play_moves
