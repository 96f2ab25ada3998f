#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

class Box;
class ShiCi;

// The puzzle board: its geometry, the character each cell expects, the tile standing in each
// cell, and the deal. Grids are [row][col]; row 0 is the lowest row on the screen. The board
// refers to its tiles but does not own them.
class QiPan {
  public:
    int rowNum = 0;
    int colNum = 0;
    // Tiles dealt onto shuffled cells; once the play layer has taken away those that landed
    // home, the move budget of the pass.
    int stepNum = 0;
    std::vector<std::vector<std::string>> answerZi;
    std::vector<std::vector<Box*>> cells;
    std::vector<std::vector<engine::Vec2>> cellPos;

    // An empty board sized for the poem, with every cell centre.
    void initByShici(const ShiCi& shici);
    // Records the answers, pre-places punctuation and `okZiList`, deals the rest onto their own
    // cells shuffled, marks the three special tiles and starts the drop-in.
    void putZi(const std::vector<Box*>& allBoxes, const std::vector<Box*>& okZiList);
    // Records `box` as standing in (col, row); nothing moves on the screen.
    void putOneZi(int col, int row, Box* box);
    engine::Vec2 getPosByIndex(int col, int row) const;
    // Tiles in place, with every effect of finding them there.
    int checkResult(const std::vector<Box*>& boxes);
    // Tiles in place at the deal; `changed` grows by those newly fixed.
    int checkResultForInit(const std::vector<Box*>& boxes, int& changed);

    bool contains(int col, int row) const {
        return row >= 0 && row < rowNum && col >= 0 && col < colNum;
    }
    Box* boxAt(int col, int row) const { return contains(col, row) ? cells[row][col] : nullptr; }
    const std::string& answerAt(int col, int row) const;

    // Where a tile waits above the screen before it drops in.
    static constexpr float kDropStartY = 1350;
    // Tag of a tile's drop-in action; a move that takes the tile stops it first.
    static constexpr int kDropActionTag = 0xd409;
};
