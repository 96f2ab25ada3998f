#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

// One finger on the screen, in design coordinates.
class Touch : public RefCounted {
  public:
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    Vec2 delta() const { return location_ - previous_; }

    void begin(int id, Vec2 at) {
        id_ = id;
        location_ = previous_ = start_ = at;
    }
    void moveTo(Vec2 at) {
        previous_ = location_;
        location_ = at;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Receives one touch at a time: began claims the touch by returning true; the claimant then gets
// its moves and its end (or cancel). A swallowing listener keeps a claimed touch from every
// listener after it.
class TouchListener : public RefCounted {
  public:
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    bool swallowTouches = false;
    bool enabled = true;

    static Ref<TouchListener> create() { return make<TouchListener>(); }
};

// Key codes the engine reports.
namespace keys {
inline constexpr int kBack = 6;
}

class KeyListener : public RefCounted {
  public:
    std::function<void(int code)> onKeyPressed;
    std::function<void(int code)> onKeyReleased;
    bool enabled = true;

    static Ref<KeyListener> create() { return make<KeyListener>(); }
};

// True when `point` (world) falls inside the node's content rectangle.
bool hitTest(const Node& node, Vec2 worldPoint);

}  // namespace engine
