#pragma once

// The shared body of the loading scenes; included by the file that instantiates one.
#include "engine/director/director.h"
#include "engine/scene/sprite.h"
#include "game/screens/loading_scene.h"

template <class PlayLayer>
bool PassLoadingScene<PlayLayer>::initWithTargetScenePara(PassPara& para) {
    passPara.grade = para.grade;
    passPara.passNum = para.passNum;
    const engine::Size win = engine::Director::get().winSize();
    auto logo = engine::Sprite::create("myLogo.png");
    logo->setPosition(static_cast<float>(win.width / 2.0),
                      static_cast<float>(static_cast<double>(win.height) * 0.6));
    addChild(logo);
    scheduleUpdate();
    return true;
}

template <class PlayLayer>
void PassLoadingScene<PlayLayer>::update(float) {
    // Runs once: the play layer is built in the first update.
    unscheduleAllCallbacks();
    unscheduleUpdate();
    auto scene = engine::Scene::create();
    auto layer = engine::make<PlayLayer>(passPara);
    layer->init();
    scene->addChild(layer);
    engine::Director::get().replaceScene(scene);
}
