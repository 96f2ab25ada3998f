/*
 * Wraps layers in new scenes and hands them to the director to fade in. The two builders at the
 * end return a scene without showing it; their result can go straight to g_fadeToScene, which
 * ignores null and so leaves the running screen up.
 */
#include "game/app/screen_links.h"

#include <string>

#include "engine/core/log.h"
#include "engine/director/director.h"

// The selection screens reach the poem list and the level maps only through this file, so the
// screens plug in here as they land.
#if __has_include("game/screens/list_layer.h")
#include "game/screens/list_layer.h"
// Set by the header's presence alone. Both builders below exist either way, so callers need no
// conditional code of their own.
#define POEMGRID_HAS_POEM_LIST 1
#endif
#if __has_include("game/screens/level_view.h")
#include "game/screens/level_view.h"
#define POEMGRID_HAS_LEVEL_MAP 1
#endif

engine::Ref<engine::Scene> g_sceneWithLayer(const engine::Ref<engine::Node>& layer) {
    auto scene = engine::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

void g_fadeToScene(const engine::Ref<engine::Scene>& scene, float seconds) {
    if (!scene) return;
    engine::Director::get().replaceSceneWithFade(scene, seconds);
}

void g_fadeToLayer(const engine::Ref<engine::Node>& layer, float seconds) {
    // The null check in g_fadeToScene sees the new scene, not the layer, so a null layer still
    // fades, to an empty scene.
    g_fadeToScene(g_sceneWithLayer(layer), seconds);
}

engine::Ref<engine::Scene> g_createPoemListScene(int grade) {
#ifdef POEMGRID_HAS_POEM_LIST
    // The list is added whatever its set-up reports.
    auto layer = ListLayer::create(grade);
    return g_sceneWithLayer(layer);
#else
    engine::log::warn("game",
                      "the poem list of grade " + std::to_string(grade) + " is not built yet");
    return nullptr;
#endif
}

engine::Ref<engine::Scene> g_createLevelMapScene(int mode) {
#ifdef POEMGRID_HAS_LEVEL_MAP
    auto scene = LevelView::scene(mode);
    // A map that fails to build is logged and its null passed on to the caller.
    if (!scene)
        engine::log::warn("game",
                          "the level map of mode " + std::to_string(mode) + " could not be built");
    return scene;
#else
    engine::log::warn("game",
                      "the level map of mode " + std::to_string(mode) + " is not built yet");
    return nullptr;
#endif
}
