#pragma once

#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/scene/scene.h"

namespace test_support {

// A fixture whose scene is the running one, so its nodes are on screen and take touches; the
// director starts and ends each test fresh.
class RunningSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::get().reset();
        scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::get().reset();
    }
    // Advances virtual time by n frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(1.0f / 60);
    }

    engine::Ref<engine::Scene> scene;
};

}  // namespace test_support
