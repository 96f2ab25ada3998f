#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/node.h"

namespace engine {

// Something a menu can press. A press selects it, a release on it activates it; what it looks
// like in each state is up to subclasses. The anchor is the centre.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem* sender)>;

    MenuItem();
    static Ref<MenuItem> create(Callback callback = {});

    const char* typeName() const override { return "MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with this item as the sender, if the item is enabled. Subclasses that
    // react to a tap themselves override it.
    virtual void activate();
    // The finger came onto the item / left it (or the touch ended).
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // The content rectangle in the parent's space.
    Rect rect() const { return boundingBox(); }

    void describeExtra(JsonWriter& out) const override;

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by up to three nodes: normal, selected and disabled. One of them is shown at a
// time; a missing selected or disabled node falls back to the normal one. The item takes the
// size of its normal node. A node may serve for several states. The image nodes are children
// centred in the item and drawn behind every other child, so pictures swapped later never cover
// what was added on top of the item.
class MenuItemSprite : public MenuItem {
  public:
    MenuItemSprite() = default;
    static Ref<MenuItemSprite> create(Ref<Node> normal, Ref<Node> selected, Callback callback = {});
    static Ref<MenuItemSprite> create(Ref<Node> normal, Ref<Node> selected, Ref<Node> disabled,
                                      Callback callback);

    void setNormalImage(Ref<Node> image);
    void setSelectedImage(Ref<Node> image);
    void setDisabledImage(Ref<Node> image);
    Node* normalImage() const { return normalImage_.get(); }
    Node* selectedImage() const { return selectedImage_.get(); }
    Node* disabledImage() const { return disabledImage_.get(); }
    // The node on screen for the current state (null when the item has no images).
    Node* shownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void describeExtra(JsonWriter& out) const override;

  private:
    void replaceImage(Ref<Node>& slot, Ref<Node> image);
    void refreshImages();

    Ref<Node> normalImage_;
    Ref<Node> selectedImage_;
    Ref<Node> disabledImage_;
};

// An item drawn from picture files. An empty name means "no picture for this state".
class MenuItemImage : public MenuItemSprite {
  public:
    MenuItemImage() = default;
    static Ref<MenuItemImage> create(std::string_view normalFile, std::string_view selectedFile,
                                     Callback callback = {});
    static Ref<MenuItemImage> create(std::string_view normalFile, std::string_view selectedFile,
                                     std::string_view disabledFile, Callback callback);

    void setNormalPicture(std::string_view file);
    void setSelectedPicture(std::string_view file);
    void setDisabledPicture(std::string_view file);
};

}  // namespace engine
