#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class JsonWriter;
class DrawContext;

// The scene graph's basic element. A parent owns its children (kept in drawing order: local
// z-order, then order of arrival). Position is in the parent's space; the anchor point, as a
// fraction of the content size, is the point that sits at the position. Opacity and colour
// cascade: what a node shows is its own value times its parent's shown value.
class Node : public RefCounted {
  public:
    Node();
    ~Node() override;
    static Ref<Node> create() { return make<Node>(); }

    // --- hierarchy ---
    // The parent shares the child with whoever handed it over (a raw pointer is adopted).
    void addChild(const Ref<Node>& child);
    void addChild(const Ref<Node>& child, int zOrder);
    void addChild(const Ref<Node>& child, int zOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with this tag (in drawing order).
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    const std::vector<Ref<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int localZOrder() const { return zOrder_; }
    // Moves the node among its siblings (it goes after others of the same z-order).
    void setLocalZOrder(int zOrder);

    // --- geometry ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    // Degrees, clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    // --- appearance ---
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    Color3 color() const { return color_; }
    virtual void setColor(Color3 color) { color_ = color; }
    // The cascaded values actually shown.
    std::uint8_t displayedOpacity() const;
    Color3 displayedColor() const;
    // Whether this node's own colour and opacity reach its children. A colour layer's fill does
    // not: a dimmed backdrop must not dim the dialog drawn on it.
    virtual bool cascadesColorAndOpacity() const { return true; }

    // --- lifecycle ---
    bool isRunning() const { return running_; }
    // Called when the node comes on screen (its scene becomes the running scene, or it is
    // added to a node already on screen) and when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops every action and timer of the node and its children.
    virtual void cleanup();

    // --- actions ---
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- timers ---
    // Calls update(dt) once a frame while the node is on screen.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, float interval, std::string key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  std::string key);
    void scheduleOnce(std::function<void(float)> callback, float delay, std::string key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();

    // --- spaces ---
    // Parent space from this node's space.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Relative to the anchor point instead of the lower left corner.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;
    // Where the anchor point lands in world (design) coordinates.
    Vec2 worldAnchorPosition() const;

    // --- drawing and description ---
    // Draws the node and its children in order (negative z-orders first, then the node).
    virtual void visit(DrawContext& ctx, const Affine& parentTransform);
    virtual void draw(DrawContext& ctx, const Affine& transform);
    // The engine's node type for the scene dump ("Node", "Sprite", "Label", ...).
    virtual const char* typeName() const { return "Node"; }
    // Writes this node and its subtree as one JSON object.
    void describe(JsonWriter& out) const;
    // Adds the type-specific fields (image, text, enabled ...) to the open JSON object.
    virtual void describeExtra(JsonWriter& out) const;

    // Order of arrival among siblings, for stable drawing order.
    unsigned arrivalOrder() const { return arrival_; }

  protected:
    Size contentSize_;
    Vec2 anchor_;

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(std::size_t index, bool cleanup);

    std::vector<Ref<Node>> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int tag_ = -1;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    bool visible_ = true;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    Color3 color_ = colors::white;
};

}  // namespace engine
