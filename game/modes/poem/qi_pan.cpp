/*
 * Lays out a poem's grid, records which character belongs in each cell, and deals the tiles over
 * it. initByShici must size the grids before putZi fills them, since cells, answerZi and cellPos
 * share the same [row][col] indexing. After the deal, GameLayer makes its swaps through putOneZi,
 * which keeps a cell and its tile's own col and row in agreement. The checks at the end add up
 * what each tile reports about its place.
 */
#include "game/modes/poem/qi_pan.h"

#include <algorithm>
#include <numeric>

#include "engine/action/actions.h"
#include "game/app/globals.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/shi_ci.h"

namespace {

// The deal marks its 6th, 12th and 20th dealt tiles as the row, column and cross specials.
BOX_STATE specialForDealIndex(int k) {
    switch (k) {
        case 19:
            return BOX_STATE_SHIZI;
        case 11:
            return BOX_STATE_SHUZI;
        case 5:
            return BOX_STATE_YIZI;
        default:
            return BOX_STATE_NORMAL;
    }
}

// Eight tiles per half second, left to right, bottom row first.
float dropDelay(int n) {
    // The integer division starts a new group every eight tiles: n = 9 gives 1 * 0.5 + 1 * 0.08 =
    // 0.58 seconds.
    return static_cast<float>(n / 8) * 0.5f + static_cast<float>(n % 8) * 0.08f;
}

}  // namespace

void QiPan::initByShici(const ShiCi& shici) {
    cells.clear();
    answerZi.clear();
    cellPos.clear();
    rowNum = static_cast<int>(shici.lines.size());
    colNum = shici.getLargestColNum();
    const int rowPitch = shici.lineNum <= 7 ? 87 : 75;
    const int colPitch = colNum <= 8 ? 87 : 75;
    if (shici.lines.empty()) return;

    const int baseY = 510 - 45 * rowNum;
    // Up to eight columns, the left edge moves with the width: 7 columns give 402 - 315 = 87, so
    // the first centre is at 87 + 43 = 130. Wider boards start at a fixed 8 with the tighter
    // pitch.
    const int baseX = colNum <= 8 ? 402 - 45 * colNum : 8;
    for (int r = 0; r < rowNum; ++r) {
        cells.emplace_back(colNum, nullptr);
        answerZi.emplace_back(colNum);
        auto& centres = cellPos.emplace_back();
        for (int c = 0; c < colNum; ++c) {
            centres.emplace_back(static_cast<float>(baseX + colPitch / 2 + c * colPitch),
                                 static_cast<float>(baseY + rowPitch / 2 + r * rowPitch));
        }
    }
}

// Tiles must arrive holding their solved col and row, because the answers are read from them
// before the shuffle.
void QiPan::putZi(const std::vector<Box*>& allBoxes, const std::vector<Box*>& okZiList) {
    std::vector<Box*> dealt;
    std::vector<std::pair<int, int>> freeCells;
    for (Box* t : allBoxes) {
        if (!contains(t->col, t->row)) continue;
        answerZi[t->row][t->col] = t->zi;
        const bool preplaced = t->getType() == BOX_TYPE_BIAODIAN ||
                               std::find(okZiList.begin(), okZiList.end(), t) != okZiList.end();
        if (preplaced) {
            cells[t->row][t->col] = t;
            t->setPosition(cellPos[t->row][t->col]);
            if (t->getType() != BOX_TYPE_BIAODIAN) t->setState(BOX_STATE_OK);
            continue;
        }
        BOX_STATE special = specialForDealIndex(static_cast<int>(dealt.size()));
        if (special != BOX_STATE_NORMAL) t->setState(special);
        dealt.push_back(t);
        freeCells.emplace_back(t->col, t->row);
    }
    // Only shuffled tiles count towards the move total; punctuation and preplaced tiles add
    // nothing.
    stepNum = static_cast<int>(dealt.size());

    std::vector<int> order(dealt.size());
    std::iota(order.begin(), order.end(), 0);
    g_randomArr(order.data(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < dealt.size(); ++i) {
        // The target comes from the saved list, as putOneZi overwrites the col and row of tiles
        // already dealt.
        auto [c, r] = freeCells[static_cast<std::size_t>(order[i])];
        putOneZi(c, r, dealt[i]);
        dealt[i]->setPosition(cellPos[r][c]);
    }

    int n = 0;
    for (int r = 0; r < rowNum; ++r) {
        for (int c = 0; c < colNum; ++c) {
            Box* t = cells[r][c];
            if (!t) continue;
            engine::Vec2 home = t->position();
            t->setPosition(home.x, kDropStartY);
            auto drop = engine::Sequence::create(
                {engine::Delay::create(dropDelay(n)),
                 engine::EaseExponentialOut::create(engine::MoveTo::create(1.0f, home))});
            // The tag lets GameLayer stop a drop that is still running when a swap or sweep takes
            // the tile.
            drop->setTag(kDropActionTag);
            t->runAction(drop);
            ++n;
        }
    }
}

// The tile's former cell is not cleared, so a swap needs two calls, with the first tile's old col
// and row saved beforehand.
void QiPan::putOneZi(int col, int row, Box* box) {
    if (!contains(col, row)) return;
    cells[row][col] = box;
    if (box) {
        box->col = col;
        box->row = row;
    }
}

engine::Vec2 QiPan::getPosByIndex(int col, int row) const {
    return contains(col, row) ? cellPos[row][col] : engine::Vec2{};
}

const std::string& QiPan::answerAt(int col, int row) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return contains(col, row) ? answerZi[row][col] : kNone;
}

int QiPan::checkResult(const std::vector<Box*>& boxes) {
    // A special tile's sweep runs a nested check over the same list; iterate a snapshot.
    const std::vector<Box*> snapshot = boxes;
    int inPlace = 0;
    for (Box* box : snapshot) inPlace += box->checkInPan(*this);
    return inPlace;
}

// Adds to changed without resetting it, so the caller sets its starting value.
int QiPan::checkResultForInit(const std::vector<Box*>& boxes, int& changed) {
    int inPlace = 0;
    for (Box* box : boxes) {
        bool flag = false;
        inPlace += box->checkInPanForInit(*this, flag);
        if (flag) ++changed;
    }
    return inPlace;
}
