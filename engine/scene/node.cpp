/*
 * Implements the scene graph: sorted child lists, transforms, the enter and exit walk, drawing and
 * a JSON dump. A parent holds owning Refs while a child has a raw parent pointer, so code that
 * detaches a child must also clear parent_. Actions and timers live in the Director's managers
 * under the node's address: onEnter resumes them, onExit pauses them and cleanup removes them.
 * Those started on a node that is not running are registered as paused. World transforms and
 * cascaded colours are worked out by walking up the parents on each call, so there is no cache to
 * invalidate.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/type_name.h"
#include "engine/director/director.h"
#include "engine/input/event_dispatcher.h"

namespace engine {

namespace {
// One counter serves the whole program, so arrival numbers rise within a parent but need not be
// consecutive. A node that still has 0 was not inserted anywhere yet.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    Director& d = Director::get();
    // Timers can hold a bare pointer to this node, as the lambda in scheduleUpdate does, so they
    // must go before the memory does.
    d.scheduler().unscheduleAll(this);
    d.events().removeListenersFor(this);
    // A child that someone else still holds outlives its parent, and its parent_ would dangle
    // without this.
    for (auto& child : children_) child->parent_ = nullptr;
}

// --- hierarchy ---

void Node::addChild(const Ref<Node>& child) {
    // The shorter overloads keep the child's own z-order and tag. A null child passes through to
    // the last overload, which ignores it.
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(const Ref<Node>& handle, int zOrder) {
    addChild(handle, zOrder, handle ? handle->tag_ : -1);
}

void Node::addChild(const Ref<Node>& handle, int zOrder, int tag) {
    Node* child = handle.get();
    if (!child || child == this) return;
    // A node has one place in the graph: moving it is the caller's removeFromParent first.
    if (child->parent_) {
        log::warn("node", plainClassName(typeid(*child)) + " already has a parent (" +
                              plainClassName(typeid(*child->parent_)) + "); not added to " +
                              plainClassName(typeid(*this)));
        return;
    }
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    // parent_ is already set, so the child's onEnter can reach its parent. Under a parent that is
    // not running, the child enters later with the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival();
    // Finds the first sibling with a greater z-order, so equal ones stay in order of arrival: z 0
    // added to [-1, 0, 0, 5] goes just before the 5. The search needs a sorted list, which is why
    // z-order changes of attached nodes also come through here.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Ref<Node>& c) { return z < c->zOrder_; });
    children_.insert(at, Ref<Node>(child));
}

void Node::detachChild(std::size_t index, bool doCleanup) {
    // Keeps the child alive through its hooks and the erase, even if the list held the last Ref.
    Ref<Node> child = children_[index];
    if (child->running_) child->onExit();
    // Without cleanup the child keeps its actions and timers, paused by onExit, and they go on
    // when it enters a tree again. parent_ is cleared after both hooks, so they can still reach
    // the parent.
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    // The index may have moved if onExit changed the children.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, doCleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->tag_ == tag) {
            detachChild(i, doCleanup);
            return;
        }
    }
}

void Node::removeAllChildren(bool doCleanup) {
    std::vector<Ref<Node>> old;
    // The hooks below see an empty list. A child they add goes into the new list and stays.
    old.swap(children_);
    for (auto& child : old) {
        if (child->running_) child->onExit();
        if (doCleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool doCleanup) {
    // The parent may hold the last Ref, so this node can be destroyed by the call and no member
    // may be used after it.
    if (parent_) parent_->removeChild(this, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Erasing may drop the last Ref, so this one carries the node over to insertChild. The node
    // stays a child throughout, so no enter or exit hook runs.
    Ref<Node> keep = *it;
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setLocalZOrder(int zOrder) {
    if (parent_) {
        // Writing zOrder_ in place would break the sorted order that insertChild and visit rely
        // on.
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

// --- geometry ---

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

// The value stays a float up the chain and is rounded once at the end. Opacity 128 under a parent
// of 128 gives 128 * 128 / 255 = 64.25, shown as 64. The cascade flag is asked of ancestors, so a
// node's own opacity counts whatever its flag says.
std::uint8_t Node::displayedOpacity() const {
    float o = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->cascadesColorAndOpacity()) o = o * p->opacity_ / 255.0f;
    }
    return static_cast<std::uint8_t>(std::lround(o));
}

Color3 Node::displayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadesColorAndOpacity()) continue;
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return {static_cast<std::uint8_t>(std::lround(r)), static_cast<std::uint8_t>(std::lround(g)),
            static_cast<std::uint8_t>(std::lround(b))};
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so a node that their hooks add here enters at once through
    // addChild.
    running_ = true;
    Director& d = Director::get();
    d.scheduler().resumeTarget(this);
    d.actions().resume(this);
    // Copy: a child's onEnter may add or remove siblings.
    auto kids = children_;
    // The test skips children that a sibling's hook has removed or that have entered already.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    auto kids = children_;
    // Children leave before the parent is paused, the reverse of onEnter, and their hooks still
    // find the parent running.
    for (auto& c : kids)
        if (c->running_) c->onExit();
    Director& d = Director::get();
    d.scheduler().pauseTarget(this);
    d.actions().pause(this);
    running_ = false;
}

void Node::cleanup() {
    Director& d = Director::get();
    d.actions().removeAllFrom(this);
    d.scheduler().unscheduleAll(this);
    // Copied because cleanup is virtual and an override may change the child list.
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

// --- actions ---

Action* Node::runAction(Ref<Action> action) {
    if (!action) return nullptr;
    return Director::get().actions().add(std::move(action), this, !running_);
}

void Node::stopAllActions() {
    Director::get().actions().removeAllFrom(this);
}
void Node::stopAction(Action* action) {
    Director::get().actions().remove(action);
}
void Node::stopActionByTag(int tag) {
    Director::get().actions().removeByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::get().actions().findByTag(tag, this);
}
std::size_t Node::numberOfRunningActions() const {
    return Director::get().actions().countFor(this);
}

// --- timers ---

void Node::scheduleUpdate(int priority) {
    // The lambda calls the virtual update, so a subclass override is reached.
    Director::get().scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, priority, !running_);
}

void Node::unscheduleUpdate() {
    Director::get().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, std::string key) {
    Director::get().scheduler().schedule(this, std::move(key), std::move(callback), interval,
                                         Scheduler::kForever, -1, !running_);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, std::string key) {
    Director::get().scheduler().schedule(this, std::move(key), std::move(callback), interval,
                                         repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, std::string key) {
    Director::get().scheduler().schedule(this, std::move(key), std::move(callback), 0, 0, delay,
                                         !running_);
}

void Node::unschedule(std::string_view key) {
    Director::get().scheduler().unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::get().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::get().scheduler().unscheduleAll(this);
}

// --- spaces ---

Affine Node::nodeToParentTransform() const {
    // Translate to position, rotate, scale, then shift the anchor point to the origin.
    // Most nodes never turn: skip the trigonometry on this per-frame path, and keep their
    // transform exact.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        // Negated because rotation is clockwise while the usual angle runs anticlockwise with y
        // up. At 90 degrees cs is about 0 and sn is -1, so the point (1, 0) turns to (0, -1),
        // straight down.
        const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    // Chosen so that the anchor lands exactly on the position. For a 100 by 50 node with a centred
    // anchor, scale 2 and position (10, 20), tx is 10 - 2 * 50 = -90, and the anchor's x comes out
    // as 2 * 50 - 90 = 10.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const {
    // Needs a transform that can be inverted: a scale of 0 on this node or an ancestor has no
    // inverse, which is why the menu's hit test checks the determinant first.
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    // The anchor offset is in the node's own units, before its scale. The world point where the
    // anchor sits gives (0, 0).
    return {p.x - anchor_.x * contentSize_.width, p.y - anchor_.y * contentSize_.height};
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    return convertToWorldSpace(
        {local.x + anchor_.x * contentSize_.width, local.y + anchor_.y * contentSize_.height});
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::worldAnchorPosition() const {
    return convertToWorldSpace({anchor_.x * contentSize_.width, anchor_.y * contentSize_.height});
}

// --- drawing ---

void Node::visit(DrawContext& ctx, const Affine& parentTransform) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    Affine t = parentTransform * nodeToParentTransform();
    std::size_t i = 0;
    // Relies on children_ being sorted by z-order. The second loop goes on from the same index, so
    // the negative ones are drawn behind the node and the rest in front. Both loops read the live
    // list, so a draw hook that adds or removes children shifts the index.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx, t);
    draw(ctx, t);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, t);
}

void Node::draw(DrawContext&, const Affine&) {}

void Node::describe(JsonWriter& out) const {
    Vec2 world = worldAnchorPosition();
    Color3 c = color_;
    out.beginObject();
    out.field("type", typeName());
    // typeid gives the dynamic class, so a subclass that does not override typeName can still be
    // told apart.
    out.field("class", plainClassName(typeid(*this)));
    out.field("tag", tag_);
    out.field("z", zOrder_);
    out.field("visible", visible_);
    out.field("x", position_.x);
    out.field("y", position_.y);
    out.field("wx", world.x);
    out.field("wy", world.y);
    out.field("w", contentSize_.width);
    out.field("h", contentSize_.height);
    out.field("ax", anchor_.x);
    out.field("ay", anchor_.y);
    out.field("sx", scaleX_);
    out.field("sy", scaleY_);
    out.field("rot", rotation_);
    // Opacity and colour are written as stored on this node, not as cascaded, while wx and wy
    // above include all the ancestors.
    out.field("opacity", static_cast<int>(opacity_));
    out.key("color").beginArray().value(int{c.r}).value(int{c.g}).value(int{c.b}).endArray();
    out.field("actions", numberOfRunningActions());
    // Called while the object is still open, so an override may add fields but must close whatever
    // it opens itself.
    describeExtra(out);
    out.key("children").beginArray();
    for (const auto& child : children_) child->describe(out);
    out.endArray();
    out.endObject();
}

void Node::describeExtra(JsonWriter&) const {}

}  // namespace engine
