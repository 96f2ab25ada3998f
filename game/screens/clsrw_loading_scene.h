/*
 * Declares the riddle loading scene; the play layer is only forward-declared for includers.
 */
#pragma once

#include "engine/core/ref.h"
#include "game/screens/loading_scene.h"

class clsrw_GameLayer;

// Enters a riddle pass.
class clsrw_LoadingScene : public PassLoadingScene<clsrw_GameLayer> {
  public:
    static engine::Ref<clsrw_LoadingScene> sceneWithTargetPara(PassPara& para);
};
