#pragma once

#include "game/modes/poem/box.h"

class clsrw_GameLayer;

// A candidate tile of the riddle: one character on a tile that the player drops into the first
// empty slot by tapping it. Of the puzzle tile it keeps the character; it never moves on a
// board, so its cell is not used.
class clsrw_Box : public Box {
  public:
    static constexpr int kCharLabelTag = Box::kCharLabelTag;

    explicit clsrw_Box(const BOX_PARA& para);

    // The tile shows `normal`, pressed `selected`, and its character in the middle.
    bool initWithPicName(const char* normal, const char* selected);

    // The player's tap: a click, then into the first empty slot while the pass is playable.
    void touched(engine::MenuItem* sender) override;
    // A tip has put the tile into a slot: the answer is checked as after a tap, without a click.
    void tiptouched(engine::MenuItem* sender);

    // The play layer: the parent of the candidate menu. Null off the layer.
    clsrw_GameLayer* riddleLayer() const;
};
