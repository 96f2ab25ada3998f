#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/level_view.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace {

// The tour's quiz stops land where they are named for: the map, its second page, a pass of
// grade 100 with its options, and the map again after Back.
TEST(QuizTourTest, TheQuizStopsShowTheMapAndAPass) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());
    int seen = 0;
    for (const GameTourStop& stop : gameTour()) {
        for (const std::string& command : stop.commands)
            ASSERT_EQ(driver.execute(command).rfind("{\"ok\":true", 0), 0u) << command;
        if (stop.name.rfind("quiz-", 0) != 0) continue;
        ++seen;
        auto* map = dynamic_cast<LevelView*>(game.findByClass("LevelView"));
        auto* pass = dynamic_cast<GameLayer*>(game.findByClass("GameLayer"));
        if (stop.name == "quiz-pass" || stop.name == "quiz-option-pressed") {
            ASSERT_NE(pass, nullptr) << stop.name;
            EXPECT_EQ(pass->grade, 100);
            EXPECT_EQ(pass->passNum, 1);
            EXPECT_NE(pass->getChildByTag(GameLayer::kQuizOptionsTag), nullptr);
        } else {
            ASSERT_NE(map, nullptr) << stop.name;
            EXPECT_EQ(map->mode, 3);
            EXPECT_EQ(map->curPage, stop.name == "quiz-map-page-2" ? 1 : 0) << stop.name;
        }
    }
    EXPECT_EQ(seen, 5);
}

}  // namespace
