#pragma once

#include "engine/input/touch.h"
#include "engine/scene/menu.h"

// The touch rule of the modal dialogs: the dialog claims every touch and passes a touch on to
// its row of buttons only when it began on the row; a cancelled touch counts as ended. The row's
// own listener is switched off by its owner, so every touch comes through here.
class ModalButtonRow {
  public:
    void attach(engine::Menu* menu) { menu_ = menu; }
    engine::Menu* menu() const { return menu_; }

    void began(engine::Touch& touch) { onRow_ = menu_ && menu_->touchBegan(touch); }
    void moved(engine::Touch& touch) {
        if (onRow_) menu_->touchMoved(touch);
    }
    void ended(engine::Touch& touch) {
        if (!onRow_) return;
        onRow_ = false;
        menu_->touchEnded(touch);
    }

  private:
    engine::Menu* menu_ = nullptr;  // owned by the dialog's scene graph
    bool onRow_ = false;
};
