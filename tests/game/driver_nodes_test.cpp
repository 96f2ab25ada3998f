// The driver's commands that name nodes, on the game's own screens: a tap on a tile by its
// place on the board, and waits for a falling tile to land and for a dialog that never comes.
#include <gtest/gtest.h>

#include <string>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/game/tour_test_support.h"

namespace {

bool answeredOk(const std::string& answer) {
    return answer.rfind("{\"ok\":true", 0) == 0;
}

std::string board(const std::string& rest = "") {
    return std::to_string(GameLayer::kBoardMenuTag) + rest;
}

TEST(DriverNodes, WaitsForAFallingTileTapsItByItsPlaceAndGivesUpOnAMissingDialog) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());
    // The tour up to the first poem, its tiles just starting to fall.
    for (const GameTourStop& stop : gameTour()) {
        ASSERT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        if (stop.name == "poem-pass-drop-in") break;
    }
    ASSERT_NE(g_mainlayer, nullptr);
    GameLayer& layer = *g_mainlayer;
    // An ordinary tile (a special one's mark turns for ever), by its place on the board.
    std::size_t index = 0;
    for (; index < layer.allBoxes.size(); ++index)
        if (layer.allBoxes[index]->getType() == BOX_TYPE_ZI &&
            layer.allBoxes[index]->state == BOX_STATE_NORMAL &&
            layer.allBoxes[index]->numberOfRunningActions() > 0)
            break;
    ASSERT_LT(index, layer.allBoxes.size());
    Box* tile = layer.allBoxes[index];
    const std::string path = board("/[" + std::to_string(index) + "]");

    const double before = game.platform().time();
    EXPECT_TRUE(answeredOk(driver.execute("wait-still " + path + " 10")));
    EXPECT_EQ(tile->numberOfRunningActions(), 0u);
    EXPECT_GT(game.platform().time(), before);
    EXPECT_LT(game.platform().time(), before + 10);

    EXPECT_TRUE(answeredOk(driver.execute("tap-node " + path)));
    EXPECT_TRUE(tile->bSelected);
    EXPECT_EQ(layer.firstSel, tile);

    const double waited = game.platform().time();
    const std::string answer =
        driver.execute("wait-node " + std::to_string(GameLayer::kFinishDlgTag) + " 0.5");
    EXPECT_FALSE(answeredOk(answer));
    EXPECT_NE(answer.find("no visible node at 123456 after 0.5 s"), std::string::npos) << answer;
    EXPECT_NEAR(game.platform().time(), waited + 0.5, 1e-6);
    // Waiting for a missing node to stop moving says it is missing, not that it moves.
    const std::string still =
        driver.execute("wait-still " + std::to_string(GameLayer::kFinishDlgTag) + " 0.1");
    EXPECT_NE(still.find("no visible node at 123456 after 0.1 s"), std::string::npos) << still;
    EXPECT_FALSE(answeredOk(driver.execute("tap-node " + board("/[999]"))));
}

}  // namespace
