/*
 * Converts the world point to node space, where the content rectangle starts at the origin.
 */
#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace engine {

bool hitTest(const Node& node, Vec2 worldPoint) {
    Vec2 local = node.convertToNodeSpace(worldPoint);
    Size s = node.contentSize();
    return Rect(0, 0, s.width, s.height).contains(local);
}

}  // namespace engine
