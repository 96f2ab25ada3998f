/*
 * Instantiates the fill-in mode's loading scene template where the play layer is complete, and
 * creates scenes from pass parameters.
 */
#include "game/screens/ggxs_loading_scene.h"

#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/screens/loading_scene_impl.h"

template class PassLoadingScene<ggxs_GameLayer>;

engine::Ref<ggxs_LoadingScene> ggxs_LoadingScene::sceneWithTargetPara(PassPara& para) {
    auto scene = engine::make<ggxs_LoadingScene>();
    scene->initWithTargetScenePara(para);
    return scene;
}
