/*
 * Declares the ready-made actions that can be run on a node, and the wrappers that combine them
 * into sequences, groups, repeats and eased motion. Whoever runs an action calls start(), then
 * step() with each frame's time until isDone(), then stop(); the wrappers do the same for the
 * actions they hold, except the easing one, which feeds its inner action progress directly.
 * clone() rebuilds an action from its constructor arguments, leaving recorded start values and
 * progress behind, and wrappers clone what they hold as well.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/math.h"

namespace engine {

// Heads for an absolute position. The starting point is read in start(), so a clone sets out from
// wherever its own node is by then.
class MoveTo : public TimedAction {
  public:
    MoveTo(float duration, Vec2 to) : TimedAction(duration), to_(to) {}
    static Ref<MoveTo> create(float duration, Vec2 to) { return make<MoveTo>(duration, to); }
    void start(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return make<MoveTo>(duration_, to_); }

  private:
    Vec2 from_, to_;
};

// Moves by a fixed offset from wherever the node is when the action starts.
class MoveBy : public TimedAction {
  public:
    MoveBy(float duration, Vec2 by) : TimedAction(duration), by_(by) {}
    static Ref<MoveBy> create(float duration, Vec2 by) { return make<MoveBy>(duration, by); }
    void start(Node* target) override;
    // Writes the start plus a share of the offset, so a position set by other code during the move
    // is overwritten on the next step.
    void update(float t) override;
    Ref<Action> clone() const override { return make<MoveBy>(duration_, by_); }

  private:
    Vec2 from_, by_;
};

// Ends on the given scale whatever the starting one. The axes run separately: from 1 to 2 and from
// 1 to 4 they stand at 1.5 and 2.5 halfway.
class ScaleTo : public TimedAction {
  public:
    ScaleTo(float duration, float sx, float sy) : TimedAction(duration), toX_(sx), toY_(sy) {}
    static Ref<ScaleTo> create(float duration, float s) { return make<ScaleTo>(duration, s, s); }
    static Ref<ScaleTo> create(float duration, float sx, float sy) {
        return make<ScaleTo>(duration, sx, sy);
    }
    void start(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return make<ScaleTo>(duration_, toX_, toY_); }

  private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public TimedAction {
  public:
    // The arguments are factors, not increments: a node at scale 2 with a factor of 1.5 passes 2.5
    // halfway and ends at 3.
    ScaleBy(float duration, float sx, float sy) : TimedAction(duration), byX_(sx), byY_(sy) {}
    static Ref<ScaleBy> create(float duration, float s) { return make<ScaleBy>(duration, s, s); }
    void start(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return make<ScaleBy>(duration_, byX_, byY_); }

  private:
    float fromX_ = 1, fromY_ = 1, byX_, byY_;
};

// Adds degrees to the rotation found at the start, without wrapping the sum: 350 turned by 20 ends
// at 370.
class RotateBy : public TimedAction {
  public:
    RotateBy(float duration, float degrees) : TimedAction(duration), by_(degrees) {}
    static Ref<RotateBy> create(float duration, float degrees) {
        return make<RotateBy>(duration, degrees);
    }
    void start(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return make<RotateBy>(duration_, by_); }

  private:
    float from_ = 0, by_;
};

class FadeTo : public TimedAction {
  public:
    FadeTo(float duration, std::uint8_t opacity) : TimedAction(duration), to_(opacity) {}
    static Ref<FadeTo> create(float duration, std::uint8_t opacity) {
        return make<FadeTo>(duration, opacity);
    }
    void start(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return make<FadeTo>(duration_, to_); }

  private:
    std::uint8_t from_ = 255, to_;
};

// A fade to 0 that inherits start() and update(). It does not take the node out of its parent;
// follow it with RemoveSelf in a sequence for that.
class FadeOut : public FadeTo {
  public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static Ref<FadeOut> create(float duration) { return make<FadeOut>(duration); }
    Ref<Action> clone() const override { return make<FadeOut>(duration_); }
};

// Toggles visibility `times` times over the duration; restores the original visibility.
class Blink : public TimedAction {
  public:
    Blink(float duration, int times) : TimedAction(duration), times_(times) {}
    static Ref<Blink> create(float duration, int times) { return make<Blink>(duration, times); }
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override { return make<Blink>(duration_, times_); }

  private:
    int times_;
    bool originallyVisible_ = true;
};

// Changes nothing and is there for its timing: in a Sequence it holds back the next step, in a
// Spawn it sets a minimum length.
class Delay : public TimedAction {
  public:
    explicit Delay(float duration) : TimedAction(duration) {}
    static Ref<Delay> create(float duration) { return make<Delay>(duration); }
    void update(float) override {}
    Ref<Action> clone() const override { return make<Delay>(duration_); }
};

// Calls a function once. It never fires if its node is removed before it is reached.
class CallBack : public Action {
  public:
    explicit CallBack(std::function<void()> fn) : fn_(std::move(fn)) {}
    static Ref<CallBack> create(std::function<void()> fn) { return make<CallBack>(std::move(fn)); }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }
    // Copies the function object, so values it captured are copied too, while captured pointers
    // still lead to the same objects.
    Ref<Action> clone() const override { return make<CallBack>(fn_); }

  private:
    std::function<void()> fn_;
    bool done_ = false;
};

// Removes its node from the parent (with clean-up).
class RemoveSelf : public Action {
  public:
    static Ref<RemoveSelf> create() { return make<RemoveSelf>(); }
    void start(Node* target) override;
    // Belongs at the end of a sequence: once the clean-up stops that sequence, its later steps do
    // not run.
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }
    Ref<Action> clone() const override { return make<RemoveSelf>(); }

  private:
    bool done_ = false;
};

// Starts each step only when the one before has ended, so a MoveBy in second place measures from
// where the first step left the node. An empty sequence is done at once and hands back all of dt.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<Ref<Action>> steps) : steps_(std::move(steps)) {}
    // The steps are the caller's own objects, not clones. An action keeps a single target and
    // progress, so the same one must not sit in two places; use clone() for that.
    static Ref<Sequence> create(std::initializer_list<Ref<Action>> steps) {
        return make<Sequence>(std::vector<Ref<Action>>(steps));
    }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return index_ >= steps_.size(); }
    void stop() override;
    // The sum of the steps, so 0.5 and 0.25 s give 0.75, or -1 if one of them never ends.
    float duration() const override;
    Ref<Action> clone() const override;

  private:
    std::vector<Ref<Action>> steps_;
    std::size_t index_ = 0;
    // Keeps stop() from reaching a step that has not been started yet.
    bool currentStarted_ = false;
    // step() checks this after each finished step, because that step may have ended this very
    // sequence; start() clears it for another run.
    bool stopped_ = false;
};

// Runs its actions together; done when the longest is done.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<Ref<Action>> parts) : parts_(std::move(parts)) {}
    static Ref<Spawn> create(std::initializer_list<Ref<Action>> parts) {
        return make<Spawn>(std::vector<Ref<Action>>(parts));
    }
    void start(Node* target) override;
    float step(float dt) override;
    // Also true with no parts, so an empty Spawn ends on its first step with all of dt left over.
    bool isDone() const override;
    // Reaches the parts that finished earlier too, since step() does not stop a part when it ends.
    void stop() override;
    float duration() const override;
    Ref<Action> clone() const override;

  private:
    std::vector<Ref<Action>> parts_;
};

// Runs an action on another node, as a step of this node's action.
class TargetedAction : public Action {
  public:
    TargetedAction(Node* other, Ref<Action> action);
    static Ref<TargetedAction> create(const Ref<Node>& other, Ref<Action> action) {
        return make<TargetedAction>(other.get(), std::move(action));
    }
    // target() reports the node this was started on, while the inner action is started on other_.
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return action_->isDone(); }
    void stop() override { action_->stop(); }
    float duration() const override { return action_->duration(); }
    // The copy acts on the same other node, but through its own inner action.
    Ref<Action> clone() const override {
        return make<TargetedAction>(other_.get(), action_->clone());
    }

  private:
    Ref<Node> other_;
    Ref<Action> action_;
};

// Runs one action over and over until stopped from outside. As it is never done, a step placed
// after it in a Sequence is not reached.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(Ref<Action> inner) : inner_(std::move(inner)) {}
    static Ref<RepeatForever> create(Ref<Action> inner) {
        return make<RepeatForever>(std::move(inner));
    }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override { inner_->stop(); }
    // Sequence and Spawn look for a negative length and then report -1 themselves.
    float duration() const override { return -1; }
    Ref<Action> clone() const override { return make<RepeatForever>(inner_->clone()); }

  private:
    Ref<Action> inner_;
};

// Exponential ease-out of a timed action: fast start, slow arrival.
class EaseExponentialOut : public TimedAction {
  public:
    explicit EaseExponentialOut(Ref<TimedAction> inner);
    static Ref<EaseExponentialOut> create(Ref<TimedAction> inner) {
        return make<EaseExponentialOut>(std::move(inner));
    }
    static float curve(float t);
    void start(Node* target) override;
    void update(float t) override;
    // Passed on because the inner action may have something to put back, as Blink has.
    void stop() override { inner_->stop(); }
    Ref<Action> clone() const override;

  private:
    Ref<TimedAction> inner_;
};

}  // namespace engine
