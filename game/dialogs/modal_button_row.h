#pragma once

#include <string_view>

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"

// The row of buttons of a modal dialog.
//
// Touches: the dialog claims every touch and passes a touch on to its row only when it began on
// the row; a cancelled touch counts as ended. The row's own listener is switched off when it is
// attached, so every touch comes through here.
//
// A dialog's buttons act once: the first button of the row that acts spends the whole row, so a
// second tap while the dialog slides out or its scene fades (on the same button or another) does
// nothing. Every button of the row is made with `button` (or its action wrapped with `once`).
class ModalButtonRow {
  public:
    using Action = engine::MenuItem::Callback;

    // A button of pictures whose action runs only while the row is unspent.
    engine::Ref<engine::MenuItemImage> button(std::string_view normalFile,
                                              std::string_view pressedFile, Action action) {
        return engine::MenuItemImage::create(normalFile, pressedFile, once(std::move(action)));
    }
    // The same rule for an item built some other way.
    Action once(Action action) {
        return [this, action = std::move(action)](engine::MenuItem* sender) {
            if (spent_) return;
            spent_ = true;
            if (menu_) menu_->setEnabled(false);
            if (action) action(sender);
        };
    }

    // The menu holding the row's buttons; its own touch listener is switched off.
    void attach(engine::Menu* menu) {
        menu_ = menu;
        if (menu_) menu_->setTouchEnabled(false);
    }
    engine::Menu* menu() const { return menu_; }
    // True once a button of the row has acted.
    bool spent() const { return spent_; }

    void began(engine::Touch& touch) { onRow_ = !spent_ && menu_ && menu_->touchBegan(touch); }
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
    bool spent_ = false;
};
