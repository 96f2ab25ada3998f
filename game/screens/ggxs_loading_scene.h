/*
 * Declares the fill-in loading scene; the play layer is only forward-declared for includers.
 */
#pragma once

#include "engine/core/ref.h"
#include "game/screens/loading_scene.h"

class ggxs_GameLayer;

// Enters a fill-in pass.
class ggxs_LoadingScene : public PassLoadingScene<ggxs_GameLayer> {
  public:
    static engine::Ref<ggxs_LoadingScene> sceneWithTargetPara(PassPara& para);
};
