/*
 * Gives a new scene the director's visible size, read once at construction.
 */
#include "engine/scene/scene.h"

#include "engine/director/director.h"

namespace engine {

Scene::Scene() {
    contentSize_ = Director::get().visibleSize();
}

}  // namespace engine
