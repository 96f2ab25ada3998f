#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/level_view.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/game/tour_test_support.h"

namespace {

// The tour's quiz stops land where they are named for: the map, its second page, a pass of
// grade 100 with its options, the pass answered to its finish dialog, and the map after Back.
TEST(QuizTourTest, TheQuizStopsShowTheMapAndAPass) {
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());
    int seen = 0;
    for (const GameTourStop& stop : gameTour()) {
        ASSERT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        if (stop.name.rfind("quiz-", 0) != 0) continue;
        ++seen;
        auto* map = dynamic_cast<LevelView*>(game.findByClass("LevelView"));
        auto* pass = dynamic_cast<GameLayer*>(game.findByClass("GameLayer"));
        if (stop.name == "quiz-finish") {
            ASSERT_NE(pass, nullptr);
            auto* dialog =
                dynamic_cast<FinishDlgLayer*>(pass->getChildByTag(GameLayer::kFinishDlgTag));
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->bQuestionPass);
            // The stop answers right; only the option the pass stop pressed may have been wrong.
            EXPECT_FALSE(dialog->paraQu.bGameOver);
            EXPECT_LE(dialog->paraQu.falseNum, 1);
            EXPECT_EQ(dialog->starNum, 3 - dialog->paraQu.falseNum);
        } else if (stop.name == "quiz-pass" || stop.name == "quiz-option-pressed") {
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
    EXPECT_EQ(seen, 6);
}

}  // namespace
