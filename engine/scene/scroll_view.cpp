/*
 * Drags, animated moves and offsets set from code all end in moveContainer(), which shifts the
 * container and tells onScrolled(), the delegate and the callback in that order. One touch is
 * tracked at a time, from onTouchBegan() until it ends or is cancelled, after which
 * settleWithinBounds() animates the content back if it lies outside its range. animation_ names
 * the running move; a new offset or a claimed touch stops it first.
 */
#include "engine/scene/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/action/action.h"
#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/scene/draw_context.h"

namespace engine {

// Moves a scroll view's container in a straight line, reporting every step as a scroll.
class ScrollAnimation : public TimedAction {
  public:
    ScrollAnimation(float duration, Vec2 to) : TimedAction(duration), to_(to) {}
    void start(Node* target) override {
        TimedAction::start(target);
        // Taken at the start rather than at construction, so the line begins where the container
        // is when the action starts.
        from_ = view()->contentOffset();
    }
    void update(float t) override {
        // The last step uses to_ itself, so rounding cannot leave the container just short.
        // Halfway from (0, 0) to (0, -80) gives (0, -40).
        Vec2 at = t >= 1 ? to_ : from_ + (to_ - from_) * t;
        view()->moveContainer(at);
    }
    void stop() override {
        if (target_) view()->animationFinished(this);
    }
    Ref<Action> clone() const override { return make<ScrollAnimation>(duration_, to_); }

  private:
    ScrollView* view() const { return static_cast<ScrollView*>(target_); }
    Vec2 from_, to_;
};

ScrollView::ScrollView(Size viewSize, Node* container) {
    setContentSize(viewSize);
    setContainer(container);
    setTouchEnabled(true);
}

ScrollView::~ScrollView() {
    stopAnimation();
}

void ScrollView::setContainer(Node* container) {
    Ref<Node> next(container);
    if (!next) {
        next = Node::create();
        next->setContentSize(viewSize());
    }
    if (container_ == next) return;
    if (container_) removeChild(container_.get());
    container_ = next;
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    if (!container_->parent()) addChild(container_.get());
}

Vec2 ScrollView::contentOffset() const {
    return container_->position();
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollDuration);
        return;
    }
    stopAnimation();
    moveContainer(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    stopAnimation();
    if (duration <= 0) {
        moveContainer(offset);
        return;
    }
    animation_ = runAction(make<ScrollAnimation>(duration, offset));
}

void ScrollView::moveContainer(Vec2 offset) {
    // An unchanged offset reports nothing, which also ends the recursion when a listener sets the
    // same offset again.
    if (container_->position() == offset) return;
    container_->setPosition(offset);
    // Hold on: a listener may drop the last reference to the view.
    Ref<ScrollView> keep(this);
    onScrolled();
    if (delegate_) delegate_->didScroll(*this);
    if (onScroll_) onScroll_(*this);
}

void ScrollView::stopAnimation() {
    // animation_ is cleared before the removal, so code that runs during it already finds the view
    // not animating.
    Action* running = std::exchange(animation_, nullptr);
    if (running) Director::get().actions().remove(running);
}

void ScrollView::animationFinished(Action* animation) {
    // An older animation that ends late must not wipe the pointer to its successor.
    if (animation_ == animation) animation_ = nullptr;
}

Vec2 ScrollView::minContentOffset() const {
    Size view = viewSize();
    Size content = container_->contentSize();
    // abs() keeps the size positive for a mirrored container.
    float width = content.width * std::abs(container_->scaleX());
    float height = content.height * std::abs(container_->scaleY());
    // A view 100 high with content 300 high gives y from -200 to 0. Content 60 high gives 40 at
    // both ends, which pins it to the top, while content 60 wide in a view 100 wide gives 0 at
    // both ends, the left edge.
    return {std::min(0.0f, view.width - width), view.height - height};
}

Vec2 ScrollView::maxContentOffset() const {
    Vec2 low = minContentOffset();
    return {0.0f, std::max(0.0f, low.y)};
}

Vec2 ScrollView::clampedOffset(Vec2 offset) const {
    Vec2 low = minContentOffset(), high = maxContentOffset();
    Vec2 out = offset;
    // std::clamp needs low <= high, which the min and max with 0 in the two range methods
    // guarantee. An axis the view does not scroll along passes through unchanged.
    if (direction_ != ScrollDirection::Vertical) out.x = std::clamp(offset.x, low.x, high.x);
    if (direction_ != ScrollDirection::Horizontal) out.y = std::clamp(offset.y, low.y, high.y);
    return out;
}

Vec2 ScrollView::alongDirection(Vec2 delta) const {
    switch (direction_) {
        case ScrollDirection::Horizontal:
            return {delta.x, 0};
        case ScrollDirection::Vertical:
            return {0, delta.y};
        case ScrollDirection::Both:
            break;
    }
    return delta;
}

void ScrollView::setTouchEnabled(bool enabled) {
    // Forgets a touch in progress, so its later moves and release are ignored.
    trackedTouch_ = -1;
    dragging_ = false;
    Layer::setTouchEnabled(enabled, true);
}

bool ScrollView::onTouchBegan(Touch& touch) {
    // While one finger is tracked others are refused, so two cannot pull the content at once.
    if (trackedTouch_ >= 0) return false;
    Size view = viewSize();
    if (!Rect(0, 0, view.width, view.height).contains(convertToNodeSpace(touch.location())))
        return false;
    // The finger catches the content wherever an animation or settle had got it to.
    stopAnimation();
    trackedTouch_ = touch.id();
    lastTouch_ = touch.location();
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch& touch) {
    if (touch.id() != trackedTouch_) return;
    Vec2 now = convertToNodeSpace(touch.location());
    Vec2 from;
    if (dragging_) {
        // Both points are converted at the same moment, so the delta is in the view's own space
        // whatever its position or scale.
        from = convertToNodeSpace(lastTouch_);
    } else {
        // Measured from where the finger went down, so slow creeping still adds up: at distances
        // 4, 8 and 12 the drag starts at 12.
        from = convertToNodeSpace(touch.startLocation());
        if ((now - from).length() < kTapSlop) return;
        // Past the slop the content catches up with the finger in one step.
        dragging_ = true;
    }
    lastTouch_ = touch.location();
    Vec2 delta = alongDirection(now - from);
    if (delta == Vec2()) return;
    // Not clamped, so a drag can pull the content past its bounds until the finger lifts.
    setContentOffset(contentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch& touch) {
    if (touch.id() != trackedTouch_) return;
    // The scroll of the last stretch and the tap both reach listeners that may drop the view.
    Ref<ScrollView> keep(this);
    // The last stretch of the finger's path arrives with the release, not as a move.
    onTouchMoved(touch);
    // Read after the last move, which may itself have crossed the slop; the state is then cleared
    // before onTap(), so its code finds the view idle.
    bool wasDrag = dragging_;
    trackedTouch_ = -1;
    dragging_ = false;
    if (!wasDrag) onTap(convertToNodeSpace(touch.location()));
    // Needed after a tap too, since the touch may have halted a settle midway.
    settleWithinBounds();
}

void ScrollView::onTouchCancelled(Touch& touch) {
    if (touch.id() != trackedTouch_) return;
    trackedTouch_ = -1;
    dragging_ = false;
    settleWithinBounds();
}

void ScrollView::settleWithinBounds() {
    Vec2 settled = clampedOffset(contentOffset());
    if (settled != contentOffset()) setContentOffsetInDuration(settled, kSettleDuration);
}

void ScrollView::onTap(Vec2) {}

void ScrollView::visit(DrawContext& ctx, const Affine& parentTransform) {
    if (!isVisible()) return;
    Size view = viewSize();
    // The clip rectangle is in the view's own space, so the view's transform is joined to the
    // parent's here, while Layer::visit() still gets the parent's alone.
    ctx.pushClip(Rect(0, 0, view.width, view.height), parentTransform * nodeToParentTransform());
    Layer::visit(ctx, parentTransform);
    ctx.popClip();
}

void ScrollView::describeExtra(JsonWriter& out) const {
    Layer::describeExtra(out);
    Vec2 offset = contentOffset();
    out.key("offset").beginArray().value(offset.x).value(offset.y).endArray();
}

}  // namespace engine
