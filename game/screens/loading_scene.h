#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "game/screens/pass_para.h"

class GameLayer;

// A scene that shows the logo for one frame, then builds the play layer of its mode with the
// pass parameters in a new scene and switches to it. `PlayLayer` offers a constructor taking
// `PassPara&` and an `init()`.
template <class PlayLayer>
class PassLoadingScene : public engine::Scene {
  public:
    bool initWithTargetScenePara(PassPara& para);
    void update(float dt) override;

    PassPara passPara;
};

// Enters a poem puzzle or quiz pass.
class LoadingScene : public PassLoadingScene<GameLayer> {
  public:
    static engine::Ref<LoadingScene> sceneWithTargetPara(PassPara& para);
};
