// The riddle stops of the headless tour land on the screens they are named for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/app/app_factory.h"
#include "game/screens/level_view.h"
#include "platform/headless/driver.h"
#include "tests/game/riddle_test_support.h"
#include "tests/game/tour_test_support.h"

namespace {

using riddle_test::answerOf;

// Plays the whole tour in one session and, after a stop that has an entry in the checks, looks at
// the live scene. The stops run in tour order on shared state, so a check sees everything the
// earlier stops did.
TEST(RiddleTourTest, TheRiddleStopsShowTheMapAPassItsTipsAWrongRowAndTheSolvedRiddle) {
    game_test::MiniContent content;
    content.write("strData.xml",
                  riddle_test::plistOf({{"confuse_str", riddle_test::fillerChars(50)}}));
    std::filesystem::create_directories(content.file("clsrw"));
    content.write("clsrw/dicData.xml", riddle_test::plistOf(riddle_test::riddleEntries()));
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());

    // Read anew on each call, because no riddle layer exists yet when the checks are set up.
    auto riddle = [] { return g_clsrw_mainlayer; };
    auto label = [&](int slot) {
        auto* menu = riddle()->getChildByTag(clsrw_GameLayer::kKongMenuTag);
        return dynamic_cast<clsrw_KongBox*>(
            menu->getChildByTag(clsrw_GameLayer::kFirstKongTag + slot));
    };
    // Written by the riddle-pass-arriving check and read by riddle-second-clue, so the tour must
    // reach them in that order.
    int scoreBeforeClue = 0;
    std::map<std::string, std::function<void()>> checks = {
        {"riddle-map",
         [&] {
             auto* map = dynamic_cast<LevelView*>(game.findByClass("LevelView"));
             ASSERT_NE(map, nullptr);
             EXPECT_EQ(map->mode, clsrw_GameLayer::kRiddleMapMode);
         }},
        {"riddle-pass-arriving",
         [&] {
             ASSERT_NE(riddle(), nullptr);
             EXPECT_EQ(riddle()->passNum, 1);
             // The candidates appear one after another, so a count above 0 and below 32 proves the
             // stop caught the pass in mid-arrival, neither before the first tile nor after the
             // last.
             int shown = 0;
             for (const auto& box : riddle()->boxes) shown += box->isVisible() ? 1 : 0;
             EXPECT_GT(shown, 0);
             EXPECT_LT(shown, 32);
             scoreBeforeClue = g_userData.allScore;
         }},
        {"riddle-second-clue",
         [&] {
             engine::Node* board = riddle()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
             // The second clue hangs on the question board under tag 2, and showing it costs one
             // point.
             EXPECT_NE(board->getChildByTag(2), nullptr);
             EXPECT_EQ(g_userData.allScore, scoreBeforeClue - 1);
         }},
        {"riddle-wrong-answer",
         [&] {
             EXPECT_FALSE(riddle()->bCanPlay);
             // The default answer has two characters, so slots 0 and 1 are the whole row.
             for (int i = 0; i < 2; ++i) {
                 ASSERT_NE(label(i)->charLabel(), nullptr) << i;
                 EXPECT_EQ(label(i)->charLabel()->color(), engine::Color3(255, 0, 0));
                 EXPECT_TRUE(label(i)->charLabel()->isVisible());
             }
         }},
        {"riddle-revealed",
         [&] {
             // The tip fills in one character: of 春夏, slot 0 shows 春 and slot 1 stays empty.
             EXPECT_TRUE(label(0)->bTipState);
             EXPECT_EQ(std::string(label(0)->text), riddle_test::chars(answerOf(2))[0]);
             EXPECT_TRUE(label(1)->isEmpty());
         }},
        {"riddle-finish",
         [&] {
             auto* dialog = dynamic_cast<clsrw_FinishDlgLayer*>(
                 riddle()->getChildByTag(clsrw_GameLayer::kFinishDlgTag));
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->para.answerText, answerOf(2));
             EXPECT_EQ(dialog->background()->position(), engine::Vec2(360, 638));
         }},
    };
    std::size_t seen = 0;
    for (const GameTourStop& stop : gameTour()) {
        // An empty string means success. Stopping at the first failure avoids checking later stops
        // on a wrong screen.
        ASSERT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        auto check = checks.find(stop.name);
        if (check == checks.end()) continue;
        SCOPED_TRACE(stop.name);
        check->second();
        ++seen;
    }
    // Catches a check whose name no longer matches a stop, which would otherwise be skipped
    // silently.
    EXPECT_EQ(seen, checks.size());
}

}  // namespace
