/*
 * Instantiates the riddle mode's loading scene template where the play layer is complete, and
 * creates scenes from pass parameters.
 */
#include "game/screens/clsrw_loading_scene.h"

#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/screens/loading_scene_impl.h"

template class PassLoadingScene<clsrw_GameLayer>;

engine::Ref<clsrw_LoadingScene> clsrw_LoadingScene::sceneWithTargetPara(PassPara& para) {
    auto scene = engine::make<clsrw_LoadingScene>();
    scene->initWithTargetScenePara(para);
    return scene;
}
