#pragma once

#include "engine/core/ref.h"

namespace engine {

class Node;

// Something that changes a node over virtual time. A running action is owned by the action
// manager and holds its target alive; removing a node stops its actions.
class Action : public RefCounted {
  public:
    ~Action() override = default;

    // Called once when the action starts on `target`.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the part of dt left over once the action has finished
    // (0 while it is still running), so sequences hand exact time to the next step.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action ends or is stopped early.
    virtual void stop();
    // A fresh, not yet started copy.
    virtual Ref<Action> clone() const = 0;
    // Total length in seconds; 0 for instant actions, negative for never-ending ones.
    virtual float duration() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a fixed duration whose effect is a function of progress t in [0, 1].
class TimedAction : public Action {
  public:
    explicit TimedAction(float duration) : duration_(duration) {}
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

    // Applies the effect at progress t.
    virtual void update(float t) = 0;

  protected:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
    bool firstStep_ = true;
};

}  // namespace engine
