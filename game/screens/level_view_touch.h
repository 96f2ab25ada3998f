#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/node.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

// A tile of a level map: a node that carries the picture it is hit-tested by and the id it was
// registered with.
class LsTouch : public engine::Node {
  public:
    static constexpr int kDisplayTag = 100;

    static engine::Ref<LsTouch> create() { return engine::make<LsTouch>(); }

    // Replaces the picture (the child with tag 100).
    void setDisplay(engine::Sprite* display);
    engine::Sprite* getDisplay() const;

    // The point, in design coordinates, falls on the picture: a rectangle of the picture's
    // texture size centred on the picture's anchor.
    bool containsTouchLocation(engine::Vec2 worldPoint) const;

    std::int32_t eventId = 0;
};

// The registry half of a level map: it keeps the tiles it was given and tells its owner which
// one a touch landed on. The owner reacts in touchEventAction.
class LsTouchEvent {
  public:
    enum TouchType { kBegan = 0, kTap = 1, kEnded = 2 };

    virtual ~LsTouchEvent() = default;

    // Sets the tile's id and appends it to the registry.
    void addLsTouch(LsTouch* touch, int id);
    // Finds the front-most registered tile under the touch and reports it (or none).
    void sendTouchMessage(engine::Touch& touch, int type);
    // Of two tiles under the finger, the one drawn in front.
    LsTouch* getPriorityTouch(LsTouch* a, LsTouch* b) const;

    virtual void touchEventAction(LsTouch* touch, int type) = 0;

    const std::vector<engine::Ref<LsTouch>>& registeredTouches() const { return touches_; }

  private:
    std::vector<engine::Ref<LsTouch>> touches_;
};
