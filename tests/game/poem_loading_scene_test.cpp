// Entering a pass: the loading scene shows the logo for a frame, then builds the play layer with
// the pass parameters it was given and switches to it.
#include "poem_test_support.h"

namespace poem_test {
namespace {

using PoemLoadingSceneTest = PoemTest;

TEST_F(PoemLoadingSceneTest, ShowsTheLogoThenBuildsThePlayLayerOnce) {
    setPoems({gridPoem(2, 4, "one"), gridPoem(2, 4, "two"), gridPoem(3, 5, "three")});
    g_resdir = "tr/";  // the logo is one picture for both languages
    PassPara para{2, 3};
    engine::Ref<LoadingScene> loading = LoadingScene::sceneWithTargetPara(para);
    EXPECT_EQ(loading->passPara.grade, 2);
    EXPECT_EQ(loading->passPara.passNum, 3);
    ASSERT_EQ(loading->childCount(), 1u);
    auto* logo = dynamic_cast<engine::Sprite*>(loading->children()[0].get());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->imageName(), "myLogo.png");
    EXPECT_EQ(logo->position(), engine::Vec2(360, 768));

    g_mainlayer = nullptr;
    engine::Director::get().replaceScene(loading);
    run().frame();
    GameLayer* built = g_mainlayer;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->grade, 2);
    EXPECT_EQ(built->passNum, 3);
    EXPECT_EQ(built->shici.title, "three");
    run().frame();
    EXPECT_NE(engine::Director::get().runningScene(), loading.get());
    EXPECT_EQ(built->parent(), engine::Director::get().runningScene());
    // Its update ran once: no second play layer is built.
    run().frames(5);
    EXPECT_EQ(g_mainlayer, built);
}

}  // namespace
}  // namespace poem_test
