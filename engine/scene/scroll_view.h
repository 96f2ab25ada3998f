#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {

class Action;
class ScrollView;

enum class ScrollDirection { Horizontal, Vertical, Both };

// Told whenever a scroll view's content offset changes, however it changed (drag, settle,
// animation or a call from code). The offset read inside the call is the one just set, and an
// offset set inside the call is the one that stays.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView& view) { (void)view; }
};

// A window of `viewSize` onto a larger container node. The container sits in the view's own
// space with its lower left corner at the content offset, so an offset of (0, 0) shows the
// container's lower left corner at the view's lower left corner, and a negative offset shows
// parts further right or higher up. Drawing is clipped to the view rectangle.
//
// With touch on (the default) the view drags its container along its direction while a finger
// that went down inside the view rectangle moves, and when the finger lifts it settles back
// within the content's bounds. Offsets set from code are not clamped: owners that move the view
// themselves decide its limits.
class ScrollView : public Layer {
  public:
    // Without a container the view makes an empty one of its own size.
    explicit ScrollView(Size viewSize, Node* container = nullptr);
    ~ScrollView() override;
    static Ref<ScrollView> create(Size viewSize, const Ref<Node>& container = nullptr) {
        return make<ScrollView>(viewSize, container.get());
    }
    const char* typeName() const override { return "ScrollView"; }

    // The view rectangle is the node's content size.
    Size viewSize() const { return contentSize(); }
    void setViewSize(Size size) { setContentSize(size); }

    Node* container() const { return container_.get(); }
    // Replaces the container (its anchor becomes its lower left corner and its position the
    // origin); null puts an empty container in its place.
    void setContainer(Node* container);

    ScrollDirection direction() const { return direction_; }
    void setDirection(ScrollDirection direction) { direction_ = direction; }

    // The container's position. Setting it stops any running scroll animation and any settle.
    Vec2 contentOffset() const;
    // Animated moves take kAnimatedScrollDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves the container in a straight line over `duration` seconds of virtual time; each
    // step counts as a scroll. A duration of zero or less moves at once.
    void setContentOffsetInDuration(Vec2 offset, float duration);
    bool isAnimating() const { return animation_ != nullptr; }

    // The range of offsets that keeps the content inside the view. Content smaller than the
    // view rests at the view's top and left edges.
    Vec2 minContentOffset() const;
    Vec2 maxContentOffset() const;
    // The offset moved into that range.
    Vec2 clampedOffset(Vec2 offset) const;

    // Dragging by touch. Touches are claimed only when they begin inside the view rectangle and
    // are not passed on to listeners behind the view.
    void setTouchEnabled(bool enabled);
    bool isDragging() const { return dragging_; }

    // Not owned: the delegate must outlive the view or clear itself.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* delegate() const { return delegate_; }
    // Called after the delegate on every offset change.
    void setOnScroll(std::function<void(ScrollView&)> callback) { onScroll_ = std::move(callback); }

    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;

    void visit(DrawContext& ctx, const Affine& parentTransform) override;
    void describeExtra(JsonWriter& out) const override;

    // How long an animated offset change takes, and how long the view takes to settle back
    // within its bounds after a drag.
    static constexpr float kAnimatedScrollDuration = 0.15f;
    static constexpr float kSettleDuration = 0.2f;
    // A finger that moves less than this from where it went down is a tap, not a drag.
    static constexpr float kTapSlop = 10.0f;

  protected:
    // A finger went down and came up within the tap slop; `local` is in the view's space.
    virtual void onTap(Vec2 local);
    // Runs on every offset change before the delegate hears of it.
    virtual void onScrolled() {}

  private:
    friend class ScrollAnimation;
    // Moves the container and reports the scroll; leaves a running animation alone.
    void moveContainer(Vec2 offset);
    void stopAnimation();
    // After a finger lifts: glides back into clampedOffset() if the drag left the content out.
    void settleWithinBounds();
    void animationFinished(Action* animation);
    Vec2 alongDirection(Vec2 delta) const;

    Ref<Node> container_;
    ScrollDirection direction_ = ScrollDirection::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    std::function<void(ScrollView&)> onScroll_;
    Action* animation_ = nullptr;  // owned by the action manager while it runs
    int trackedTouch_ = -1;
    Vec2 lastTouch_;  // the finger's place when the view last followed it, in world space
    bool dragging_ = false;
};

}  // namespace engine
