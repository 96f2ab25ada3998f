// The software renderer's fast paths draw the tour's frames byte for byte as SDL's own calls
// draw them. Each screen of the tour, and screens it passes through or does not stop at (a
// fade, a page of a level map mid-drag, the largest board while its tiles fall and once they
// have landed), is drawn by SDL alone, then with the fast paths twice (once making their
// prepared copies, once using them); a frame that differs is reported with where it differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/director.h"
#include "game/app/app_factory.h"
#include "game/app/screen_links.h"
#include "game/data/db_util.h"
#include "game/screens/loading_scene.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/tour_test_support.h"
#include "tests/support/frame_difference.h"

namespace {

using game_test::GameSession;

class TourFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_ = game_test::builtAssetsDir();
        if (assets_.empty()) GTEST_SKIP() << "no built assets yet";
        game_ = std::make_unique<GameSession>(assets_);
        driver_ = std::make_unique<platform::Driver>(game_->platform());
    }

    void run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands)
            ASSERT_EQ(driver_->execute(command).rfind("{\"ok\":true", 0), 0u) << command;
    }

    // The screen as it stands, drawn by SDL alone and with the fast paths.
    void expectSameFrames(const std::string& screen) {
        platform::SdlRenderBackend& backend = game_->platform().renderBackend();
        backend.setFastPaths(false);
        const engine::Image bySdl = game_->platform().capture();
        backend.setFastPaths(true);
        const engine::Image first = game_->platform().capture();
        const engine::Image again = game_->platform().capture();
        ASSERT_GT(bySdl.width, 0);
        EXPECT_EQ(test_support::whereFramesDiffer(bySdl, first), "") << screen;
        EXPECT_EQ(test_support::whereFramesDiffer(bySdl, again), "") << screen << ", drawn again";
        ++compared_;
    }

    // A poem pass started from its loading scene, as a list row starts it.
    void startPass(int grade, int pass) {
        DBUtil::getPoemData(grade);
        PassPara para{grade, pass};
        engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para).get());
    }

    std::string assets_;
    std::unique_ptr<GameSession> game_;
    std::unique_ptr<platform::Driver> driver_;
    int compared_ = 0;
};

TEST_F(TourFramesTest, FastPathsDrawEveryTourFrameAsSdlDoes) {
    for (const GameTourStop& stop : gameTour()) {
        ASSERT_EQ(game_test::runTourStop(*driver_, stop), "") << stop.name;
        expectSameFrames(stop.name);
    }
    EXPECT_EQ(compared_, static_cast<int>(gameTour().size()));
}

TEST_F(TourFramesTest, FastPathsDrawFadesDragsAndTheLargestBoardAsSdlDoes) {
    // Halfway through the fade from the start screen, and a quarter of the way.
    run({"wait 3", "tap 360 400", "frames 8"});
    expectSameFrames("the fade to the mode selection, out");
    run({"frames 10"});
    expectSameFrames("the fade to the mode selection, in");
    // A level map dragged part of the way to its next page: both pages cut by the view.
    engine::Director::get().replaceScene(g_createLevelMapScene(3).get());
    run({"wait 1", "down 600 700", "move 500 701", "move 437.5 702.25"});
    expectSameFrames("the quiz map mid-drag");
    run({"up 437.5 702.25", "wait 1"});
    // The largest board while its tiles fall, and once they have landed.
    startPass(3, 1);
    for (int i = 0; i < 5; ++i) {
        run({"wait 0.7"});
        expectSameFrames("the 8 x 8 board dropping in, step " + std::to_string(i));
    }
    run({"wait 3"});
    expectSameFrames("the 8 x 8 board");
}

}  // namespace
