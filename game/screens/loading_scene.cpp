/*
 * Instantiates the loading-scene template for GameLayer and hands out scenes already set up with
 * the caller's pass parameters.
 */
#include "game/screens/loading_scene.h"

#include "game/modes/poem/game_layer.h"
#include "game/screens/loading_scene_impl.h"

template class PassLoadingScene<GameLayer>;

engine::Ref<LoadingScene> LoadingScene::sceneWithTargetPara(PassPara& para) {
    auto scene = engine::make<LoadingScene>();
    scene->initWithTargetScenePara(para);
    return scene;
}
