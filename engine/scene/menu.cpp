/*
 * Turns one followed touch into the selection and activation of a menu item, and lays items out in
 * a row or column. A press enters through touchBegan, which finds an item with itemAt and records
 * it with the touch id; later moves, the end or a cancel count when their id matches. tracking_,
 * trackedTouch_ and selectedItem_ carry that state between calls. The handlers hold a Ref to the
 * menu because an item's hook can run code that releases it.
 */
#include "engine/scene/menu.h"

#include <cmath>

namespace engine {

Menu::Menu() {
    setTouchEnabled(true, true);
}

Ref<Menu> Menu::create(std::initializer_list<Ref<MenuItem>> items) {
    auto menu = create();
    for (const auto& item : items) menu->addItem(item.get());
    return menu;
}

namespace {

// The absolute scale gives a mirrored item (scale -1) a positive size. Rotation is not counted.
Size shownSize(const Node& node) {
    Size s = node.contentSize();
    return {s.width * std::fabs(node.scaleX()), s.height * std::fabs(node.scaleY())};
}

// A node scaled to nothing covers no point; its inverse transform would be meaningless.
bool covers(const Node& node, Vec2 worldPoint) {
    Affine toWorld = node.nodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    // In the node's own space the plain content rectangle is the right test even when the node or
    // an ancestor is rotated or scaled.
    Vec2 local = toWorld.inverse().apply(worldPoint);
    Size s = node.contentSize();
    return Rect(0, 0, s.width, s.height).contains(local);
}

}  // namespace

void Menu::alignItemsHorizontally(float padding) {
    const auto items = children();
    if (items.empty()) return;
    float total = padding * static_cast<float>(items.size() - 1);
    for (const auto& item : items) total += shownSize(*item).width;
    // Widths 100 and 60 with padding 5 total 165, so left starts at -82.5. With centred anchors
    // the items land at x = -32.5 and 52.5.
    float left = -total / 2;
    for (const auto& item : items) {
        Size s = shownSize(*item);
        Vec2 anchor = item->anchorPoint();
        item->setPosition(left + s.width * anchor.x, s.height * (anchor.y - 0.5f));
        left += s.width + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    const auto items = children();
    if (items.empty()) return;
    float total = padding * static_cast<float>(items.size() - 1);
    for (const auto& item : items) total += shownSize(*item).height;
    float top = total / 2;
    for (const auto& item : items) {
        Size s = shownSize(*item);
        Vec2 anchor = item->anchorPoint();
        // top is the upper edge of the next item, and the anchor lies (1 - anchor.y) of the height
        // below it. Two 40-high centred items with padding 5 go to y = 22.5 and -22.5.
        item->setPosition(s.width * (anchor.x - 0.5f), top - s.height * (1 - anchor.y));
        top -= s.height + padding;
    }
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) dropSelection();
}

bool Menu::acceptsTouches() const {
    if (!enabled_ || !isRunning()) return false;
    // A hidden ancestor counts too, since visit skips its whole subtree.
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& kids = children();
    // Front-most first: the reverse of drawing order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Children that are not menu items are passed over and do not block an item behind them.
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (covers(*item, worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
    // A second finger is refused while the first is followed, so it cannot overwrite the recorded
    // press.
    if (tracking_ || !acceptsTouches()) return false;
    MenuItem* item = itemAt(touch.location());
    if (!item) return false;
    Ref<Menu> keep(this);
    tracking_ = true;
    trackedTouch_ = touch.id();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch& touch) {
    if (!tracking_ || touch.id() != trackedTouch_) return;
    Ref<Menu> keep(this);
    // With no item here the touch is still followed, so sliding back onto an item selects it
    // again.
    MenuItem* item = acceptsTouches() ? itemAt(touch.location()) : nullptr;
    if (item == selectedItem_.get()) return;
    // The local Ref keeps the old item alive for its hook, and the menu already names the new item
    // when either hook runs.
    Ref<MenuItem> previous = std::move(selectedItem_);
    selectedItem_ = item;
    if (previous) previous->unselected();
    if (item) item->selected();
}

void Menu::touchEnded(Touch& touch) {
    if (!tracking_ || touch.id() != trackedTouch_) return;
    // Activation may remove this menu or its whole scene: hold both ends until we are done.
    Ref<Menu> keep(this);
    Ref<MenuItem> item = selectedItem_;
    // The menu is idle and the item unselected before the callback runs.
    dropSelection();
    // Tested again because the release point may differ from the last move and unselected() may
    // have changed the menu.
    if (item && acceptsTouches() && itemAt(touch.location()) == item.get()) item->activate();
}

void Menu::touchCancelled(Touch& touch) {
    if (!tracking_ || touch.id() != trackedTouch_) return;
    Ref<Menu> keep(this);
    dropSelection();
}

void Menu::dropSelection() {
    tracking_ = false;
    // Cleared before the item hears of it, so an item that re-enters the menu finds it idle.
    Ref<MenuItem> item = std::move(selectedItem_);
    if (item) item->unselected();
}

void Menu::onExit() {
    // Done before the base call, while the menu and its items still count as running.
    dropSelection();
    Layer::onExit();
}

}  // namespace engine
