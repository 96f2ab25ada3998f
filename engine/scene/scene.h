#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of one screen; sized to the visible design area.
class Scene : public Node {
  public:
    Scene();
    static Ref<Scene> create() { return make<Scene>(); }
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
