#pragma once

#include <concepts>
#include <initializer_list>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu_item.h"

namespace engine {

// A full-screen container of menu items at (0, 0). It takes touches one at a time with a
// swallowing listener of its own: a press selects the front-most enabled, visible item under the
// finger, moving onto another item moves the selection there, and a release on the selected
// item activates it. A release anywhere else, or a cancel, only unselects.
//
// The touch handlers are public so that an owner that claims every touch itself (a modal
// dialog) can forward them; it then switches the menu's own listener off with
// setTouchEnabled(false).
class Menu : public Layer {
  public:
    Menu();
    static Ref<Menu> create() { return make<Menu>(); }
    static Ref<Menu> create(std::initializer_list<Ref<MenuItem>> items);
    template <std::derived_from<MenuItem> T>
    static Ref<Menu> create(const std::vector<Ref<T>>& items) {
        auto menu = create();
        for (const auto& item : items) menu->addItem(item);
        return menu;
    }

    const char* typeName() const override { return "Menu"; }

    void addItem(const Ref<MenuItem>& item) { addChild(item); }
    void addItem(const Ref<MenuItem>& item, int zOrder) { addChild(item, zOrder); }
    void addItem(const Ref<MenuItem>& item, int zOrder, int tag) { addChild(item, zOrder, tag); }

    // Lays the children out as one row (first on the left) or one column (first on top),
    // centred on the menu's origin, with `padding` between neighbours. Hidden children keep
    // their place.
    void alignItemsHorizontally(float padding = 5);
    void alignItemsVertically(float padding = 5);

    // A disabled menu ignores touches, forwarded or not, and drops a press in progress.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Returns true when the touch began on an item (the menu then follows that touch).
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled(Touch& touch);

    // The item that a press at this design point would select, or null.
    MenuItem* itemAt(Vec2 worldPoint) const;
    MenuItem* selectedItem() const { return selectedItem_.get(); }

    bool onTouchBegan(Touch& touch) override { return touchBegan(touch); }
    void onTouchMoved(Touch& touch) override { touchMoved(touch); }
    void onTouchEnded(Touch& touch) override { touchEnded(touch); }
    void onTouchCancelled(Touch& touch) override { touchCancelled(touch); }
    void onExit() override;

  private:
    bool acceptsTouches() const;
    void dropSelection();

    Ref<MenuItem> selectedItem_;
    bool tracking_ = false;
    int trackedTouch_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
