#pragma once

#include "engine/core/ref.h"
#include "engine/scene/menu_item.h"

namespace engine {
class Label;
}
class clsrw_Box;

// A blank slot of the riddle's answer row. It shows the character of the candidate tile bound
// to it, and the tile is hidden among the candidates meanwhile. A tap gives the tile back,
// unless the slot is untouchable (a full answer is being shown) or a tip filled it: a revealed
// character stays for the rest of the pass.
class clsrw_KongBox : public engine::MenuItemSprite {
  public:
    static constexpr int kCharLabelTag = 111;

    clsrw_KongBox();

    // Both pictures are the slot's background; a tap empties the slot.
    bool initWithPicName(const char* normal, const char* selected);

    // Shows `tile` in the slot and hides it among the candidates. A tile bound before is given
    // back first, so a slot never swallows one.
    void bindBox(clsrw_Box* tile);
    // Gives the bound tile back to the candidates and shows the slot empty.
    void unbindBox();
    // A tip's character: unless the slot is fixed already, it replaces what the slot holds,
    // fixes the slot for the pass, and lets the play layer check the answer.
    void setTipState(clsrw_Box* tile);
    // The player's tap.
    void touched(engine::MenuItem* sender);

    clsrw_Box* boundBox() const { return box_.get(); }
    bool isEmpty() const { return !box_; }
    // The character label (null while empty).
    engine::Label* charLabel() const;

    // The bound tile's character and its NUL; empty while the slot is.
    char text[4] = {};
    bool bTouchable = true;
    bool bTipState = false;

  private:
    void showBound();
    void giveBack();

    engine::Ref<clsrw_Box> box_;
};
