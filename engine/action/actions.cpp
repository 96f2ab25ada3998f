/*
 * These are the bodies of the node actions: timed ones that set a node property, instant ones, and
 * wrappers that drive other actions. A timed action that changes a property records its starting
 * value in start(), and TimedAction::step() then calls update(t), which works from that start and
 * not from the previous frame, so rounding does not build up. step() returns the seconds it did
 * not use, and the wrappers depend on that to keep chains exact. start() has to come before
 * step(), since it sets the target and clears old progress.
 */
#include "engine/action/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void MoveTo::start(Node* target) {
    TimedAction::start(target);
    from_ = target->position();
}
void MoveTo::update(float t) {
    // At t = 1 the goal is set outright, since the interpolation can miss it by a rounding error.
    target_->setPosition(t >= 1 ? to_ : Vec2(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)));
}

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    from_ = target->position();
}
void MoveBy::update(float t) {
    target_->setPosition(from_ + by_ * t);
}

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    if (t >= 1)
        target_->setScale(toX_, toY_);
    else
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void ScaleBy::start(Node* target) {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleBy::update(float t) {
    target_->setScale(lerp(fromX_, fromX_ * byX_, t), lerp(fromY_, fromY_ * byY_, t));
}

void RotateBy::start(Node* target) {
    TimedAction::start(target);
    from_ = target->rotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void FadeTo::start(Node* target) {
    TimedAction::start(target);
    from_ = target->opacity();
}
void FadeTo::update(float t) {
    // Rounds to nearest: 255 to 0 at t = 0.5 gives 127.5 and so 128, where a bare cast would cut
    // it to 127.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(lerp(from_, to_, t))));
}

void Blink::start(Node* target) {
    TimedAction::start(target);
    originallyVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (t >= 1) {
        target_->setVisible(originallyVisible_);
        return;
    }
    // With times_ = 2 a slice is 0.5 of the progress: hidden up to t = 0.25, visible until 0.5,
    // then the same again. A count below 1 is taken as 1, so the division never meets zero.
    float slice = 1.0f / static_cast<float>(std::max(times_, 1));
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}
// Covers an early end during a hidden half; before start() there is no target and nothing to
// restore.
void Blink::stop() {
    if (target_) target_->setVisible(originallyVisible_);
}

void CallBack::start(Node* target) {
    Action::start(target);
    done_ = false;
}
float CallBack::step(float dt) {
    if (!done_) {
        // Set before the call, so a step() reached from inside fn_ would not run it again.
        done_ = true;
        if (fn_) fn_();
    }
    return dt;
}

void RemoveSelf::start(Node* target) {
    Action::start(target);
    done_ = false;
}
float RemoveSelf::step(float dt) {
    if (!done_) {
        done_ = true;
        Ref<Node> keep(target_);
        target_->removeFromParent(true);
    }
    return dt;
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
    stopped_ = false;
}

float Sequence::step(float dt) {
    // Hand the time left over by a finished step to the next, so a chain of steps is exact.
    while (index_ < steps_.size()) {
        Ref<Action> current = steps_[index_];
        if (!currentStarted_) {
            current->start(target_);
            currentStarted_ = true;
        }
        float left = current->step(dt);
        if (!current->isDone()) return 0;
        current->stop();
        // A call-back may have stopped this sequence (its node was removed).
        if (stopped_) return 0;
        ++index_;
        currentStarted_ = false;
        // A 0.01 s delay stepped by 0.025 s leaves 0.015 s, which the next step gets within this
        // same call.
        dt = left;
    }
    return dt;
}

// After a normal end index_ is past the last step, so that step is not stopped again. When a
// call-back stops the sequence from inside step(), index_ stays put and isDone() stays false, so
// an enclosing RepeatForever does not restart it.
void Sequence::stop() {
    stopped_ = true;
    if (index_ < steps_.size() && currentStarted_) steps_[index_]->stop();
}

float Sequence::duration() const {
    float d = 0;
    for (const auto& s : steps_) {
        if (s->duration() < 0) return -1;
        d += s->duration();
    }
    return d;
}

Ref<Action> Sequence::clone() const {
    std::vector<Ref<Action>> copies;
    for (const auto& s : steps_) copies.push_back(s->clone());
    return make<Sequence>(std::move(copies));
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& p : parts_) p->start(target);
}

float Spawn::step(float dt) {
    float left = dt;
    for (auto& p : parts_) {
        if (p->isDone()) continue;
        // Each part gets the whole dt, and the part that ends last has the least left: of 0.01 and
        // 0.004 s, only 0.004 s is free for what follows.
        left = std::min(left, p->step(dt));
    }
    return isDone() ? left : 0;
}

bool Spawn::isDone() const {
    return std::all_of(parts_.begin(), parts_.end(),
                       [](const Ref<Action>& p) { return p->isDone(); });
}

void Spawn::stop() {
    for (auto& p : parts_) p->stop();
}

float Spawn::duration() const {
    float d = 0;
    for (const auto& p : parts_) {
        if (p->duration() < 0) return -1;
        d = std::max(d, p->duration());
    }
    return d;
}

Ref<Action> Spawn::clone() const {
    std::vector<Ref<Action>> copies;
    for (const auto& p : parts_) copies.push_back(p->clone());
    return make<Spawn>(std::move(copies));
}

TargetedAction::TargetedAction(Node* other, Ref<Action> action)
    : other_(other), action_(std::move(action)) {}

void TargetedAction::start(Node* target) {
    Action::start(target);
    action_->start(other_.get());
}

float TargetedAction::step(float dt) {
    return action_->step(dt);
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}

float RepeatForever::step(float dt) {
    float left = inner_->step(dt);
    // Restart as often as the frame allows; an instant inner action repeats once a frame.
    int guard = 0;
    // An inner action of 0.01 s given 0.025 s ends twice, leaving 0.015 and then 0.005 s, and its
    // third run uses up the rest. The guard caps the restarts in one call at 1000.
    while (inner_->isDone() && guard++ < 1000) {
        inner_->stop();
        inner_->start(target_);
        if (inner_->duration() <= 0 || left <= 0) break;
        left = inner_->step(left);
    }
    return 0;
}

EaseExponentialOut::EaseExponentialOut(Ref<TimedAction> inner)
    : TimedAction(inner->duration()), inner_(std::move(inner)) {}

float EaseExponentialOut::curve(float t) {
    // The formula alone would end at 1 - 2^-10, about 0.999, so t = 1 is mapped to exactly 1. At t
    // = 0.5 it already gives 0.969.
    return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

void EaseExponentialOut::start(Node* target) {
    TimedAction::start(target);
    inner_->start(target);
}

void EaseExponentialOut::update(float t) {
    // The inner action is driven through update() alone; this action keeps the clock, so the inner
    // elapsed time and done flag do not advance.
    inner_->update(curve(t));
}

Ref<Action> EaseExponentialOut::clone() const {
    Ref<Action> c = inner_->clone();
    return make<EaseExponentialOut>(Ref<TimedAction>(static_cast<TimedAction*>(c.get())));
}

}  // namespace engine
