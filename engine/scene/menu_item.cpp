/*
 * Keeps the enabled and selected state of pressable items and shows the picture that fits it. The
 * base item holds two flags and a callback. The sprite item's state hooks update the flags through
 * the base and then call refreshImages, which asks shownImage which node to show. Its image
 * setters meet in replaceImage, which ends in the same refresh, so a new state and a new picture
 * take one path. The file-based item turns names into sprites and hands them to those setters.
 */
#include "engine/scene/menu_item.h"

#include "engine/core/json.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {
// Far behind anything a caller adds to an item, so a picture swapped in later stays underneath.
constexpr int kImageZOrder = -10000;
}  // namespace

MenuItem::MenuItem() {
    anchor_ = {0.5f, 0.5f};
}

Ref<MenuItem> MenuItem::create(Callback callback) {
    auto item = make<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

void MenuItem::activate() {
    if (!enabled_) return;
    // The callback may remove this item, its menu or the whole scene, or replace itself.
    Ref<MenuItem> keep(this);
    // The copy stays valid if setCallback overwrites callback_ during the call.
    Callback callback = callback_;
    if (callback) callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling ends the selected state as well, and enabling the item later does not bring it
    // back.
    if (!enabled) selected_ = false;
}

void MenuItem::describeExtra(JsonWriter& out) const {
    out.field("enabled", enabled_);
    out.field("selected", selected_);
}

// --- MenuItemSprite ---

Ref<MenuItemSprite> MenuItemSprite::create(Ref<Node> normal, Ref<Node> selected,
                                           Callback callback) {
    return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
}

Ref<MenuItemSprite> MenuItemSprite::create(Ref<Node> normal, Ref<Node> selected, Ref<Node> disabled,
                                           Callback callback) {
    auto item = make<MenuItemSprite>();
    item->setNormalImage(std::move(normal));
    item->setSelectedImage(std::move(selected));
    item->setDisabledImage(std::move(disabled));
    item->setCallback(std::move(callback));
    return item;
}

void MenuItemSprite::setNormalImage(Ref<Node> image) {
    replaceImage(normalImage_, std::move(image));
}

void MenuItemSprite::setSelectedImage(Ref<Node> image) {
    replaceImage(selectedImage_, std::move(image));
}

void MenuItemSprite::setDisabledImage(Ref<Node> image) {
    replaceImage(disabledImage_, std::move(image));
}

// slot refers to one of the three image members. It is assigned before the use check, so the check
// sees the new set: if A is both normal and selected, replacing the normal image with B leaves A
// in place as a child. Setting the same node again neither removes nor adds it.
void MenuItemSprite::replaceImage(Ref<Node>& slot, Ref<Node> image) {
    // Keeps the old node alive after its slot is overwritten, until removeChild is done with it.
    Ref<Node> old = slot;
    slot = image;
    bool stillUsed = old && (old == normalImage_ || old == selectedImage_ || old == disabledImage_);
    if (old && !stillUsed && old->parent() == this) removeChild(old.get(), true);
    // A node that already serves another state is a child by now and is not added twice.
    if (image && image->parent() != this) addChild(image, kImageZOrder);
    refreshImages();
}

Node* MenuItemSprite::shownImage() const {
    if (!isEnabled() && disabledImage_) return disabledImage_.get();
    // selected() sets its flag without looking at enabled_, so the enabled test here keeps a
    // disabled item from showing its selected picture.
    if (isEnabled() && isSelected() && selectedImage_) return selectedImage_.get();
    return normalImage_.get();
}

void MenuItemSprite::refreshImages() {
    // Without a normal image the item keeps the size it had.
    if (normalImage_) setContentSize(normalImage_->contentSize());
    Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
    Node* shown = shownImage();
    for (Node* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(centre);
        // Compared by node, not by slot: a node that serves two states is visited twice and gets
        // the same answer both times.
        image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    // The flag must change first, because refreshImages reads it.
    MenuItem::selected();
    refreshImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    refreshImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    refreshImages();
}

void MenuItemSprite::describeExtra(JsonWriter& out) const {
    MenuItem::describeExtra(out);
    // The cast gives null for an item with no image or an image that is not a Sprite, and both
    // fields are then left out.
    if (const auto* sprite = dynamic_cast<const Sprite*>(shownImage())) {
        out.field("image", sprite->imageName());
        out.field("frame", sprite->isFrame());
    }
}

// --- MenuItemImage ---

Ref<MenuItemImage> MenuItemImage::create(std::string_view normalFile, std::string_view selectedFile,
                                         Callback callback) {
    return create(normalFile, selectedFile, {}, std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::create(std::string_view normalFile, std::string_view selectedFile,
                                         std::string_view disabledFile, Callback callback) {
    auto item = make<MenuItemImage>();
    item->setNormalPicture(normalFile);
    item->setSelectedPicture(selectedFile);
    item->setDisabledPicture(disabledFile);
    item->setCallback(std::move(callback));
    return item;
}

namespace {
Ref<Node> pictureOrNothing(std::string_view file) {
    // A null node empties the slot for that state, and no sprite is created for an empty name.
    if (file.empty()) return nullptr;
    return Sprite::create(file);
}
}  // namespace

void MenuItemImage::setNormalPicture(std::string_view file) {
    setNormalImage(pictureOrNothing(file));
}

void MenuItemImage::setSelectedPicture(std::string_view file) {
    setSelectedImage(pictureOrNothing(file));
}

void MenuItemImage::setDisabledPicture(std::string_view file) {
    setDisabledImage(pictureOrNothing(file));
}

}  // namespace engine
