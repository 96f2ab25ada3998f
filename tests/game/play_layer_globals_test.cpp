#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/data/db_util.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/loading_scene.h"
#include "game/screens/start_layer.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace {

// The pointer to the last play layer must not outlive the layer: tiles and dialogs test it
// before they reach through it.
TEST(PlayLayerGlobalsTest, APlayLayerClearsItsGlobalWhenItIsGone) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    DBUtil::getPoemData(2);
    PassPara para{2, 1};
    engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para));
    game.platform().frames(3);
    ASSERT_NE(g_mainlayer, nullptr);
    ASSERT_EQ(game.findByClass("GameLayer"), static_cast<engine::Node*>(g_mainlayer));

    g_fadeToLayer(StartLayer::create());
    game.wait(1);
    EXPECT_NE(game.findByClass("StartLayer"), nullptr);
    EXPECT_EQ(g_mainlayer, nullptr);
}

}  // namespace
