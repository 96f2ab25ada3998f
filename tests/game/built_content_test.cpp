#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "platform/headless/driver.h"
#include "tests/engine/store_test_support.h"
#include "tests/game/game_session.h"
#include "tests/game/tour_test_support.h"

// The game on the content the pipeline built: every name the screens ask for must be there.
namespace {

using game_test::GameSession;

class BuiltContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets = game_test::builtAssetsDir();
        if (assets.empty()) GTEST_SKIP() << "no built assets yet";
    }
    std::string assets;
};

TEST_F(BuiltContentTest, TheScreensFindEveryPictureTextAndPoemCount) {
    store_test::LogCapture log;
    GameSession game(assets);
    EXPECT_FALSE(g_dicText("zd").empty());
    EXPECT_NE(game.findLabel(g_dicText("zd")), nullptr);

    // Each grade has as many poems in the content as the record has places for.
    const std::size_t poems[] = {80, 93, 101, 101};
    for (int grade = 1; grade <= 4; ++grade) {
        DBUtil::getPoemData(grade);
        EXPECT_EQ(DBUtil::m_poemTableData.size(), poems[grade - 1]) << "grade " << grade;
    }

    // The tour walks every screen of the way in; nothing on the way may be missing.
    platform::Driver driver(game.platform());
    for (const GameTourStop& stop : gameTour())
        EXPECT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
    for (const std::string& line : log.warnings()) {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("no text for key"), std::string::npos) << line;
    }
}

}  // namespace
