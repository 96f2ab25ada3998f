// The poem stops of the headless tour land on the screens they are named for.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/dialogs/tip_dlg_layer.h"
#include "game/modes/poem/game_layer.h"
#include "platform/headless/driver.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/game/tour_test_support.h"

namespace {

// Runs the whole tour in order on one game and looks at the screen right after each stop that has
// an entry in the table. The stops build on one another, so a check sees the state left by the
// stops before it.
TEST(PoemTourTest, PoemStopsWalkTheListHelpAndAPass) {
    // The order matters: the session runs on the content's directory and the driver on the
    // session's platform, and they are destroyed in reverse.
    game_test::MiniContent content;
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());
    std::map<std::string, std::function<void()>> checks = {
        {"poem-list", [&] { EXPECT_NE(game.findByClass("ListLayer"), nullptr); }},
        {"poem-help",
         [&] {
             EXPECT_NE(game.findByClass("TipDlgLayer"), nullptr);
             ASSERT_NE(g_mainlayer, nullptr);
             EXPECT_EQ(g_mainlayer->passNum, 1);
         }},
        {"poem-help-page-4",
         [&] {
             auto* help = dynamic_cast<TipDlgLayer*>(game.findByClass("TipDlgLayer"));
             ASSERT_NE(help, nullptr);
             EXPECT_EQ(help->curPic, 4);
         }},
        {"poem-pass-drop-in",
         [&] {
             EXPECT_EQ(game.findByClass("TipDlgLayer"), nullptr);
             EXPECT_EQ(g_mainlayer->shici.title, "静夜思");
         }},
        {"poem-pass",
         [&] { EXPECT_NE(g_mainlayer->getChildByTag(GameLayer::kCtrlMenuTag), nullptr); }},
        {"poem-title-tip",
         [&] { EXPECT_NE(g_mainlayer->getChildByTag(GameLayer::kTitleTipTag), nullptr); }},
        {"poem-meaning-tip", [&] { EXPECT_TRUE(g_mainlayer->bMeanTipUsed); }},
        {"poem-finish",
         [&] {
             auto* dialog = dynamic_cast<FinishDlgLayer*>(
                 g_mainlayer->getChildByTag(GameLayer::kFinishDlgTag));
             ASSERT_NE(dialog, nullptr);
             // Not lost and no wrong tile left, so the tour really solved the poem before the
             // dialog opened.
             EXPECT_EQ(dialog->para.bGameOver, 0);
             EXPECT_EQ(dialog->para.falseBoxNum, 0);
         }},
        {"poem-next-pass",
         [&] {
             EXPECT_EQ(g_mainlayer->passNum, 2);
             EXPECT_EQ(g_mainlayer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
         }},
        {"poem-game-over",
         [&] {
             auto* dialog = dynamic_cast<FinishDlgLayer*>(
                 g_mainlayer->getChildByTag(GameLayer::kFinishDlgTag));
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->para.bGameOver, 1);
             // This time the pass ended because the moves ran out while tiles were still
             // misplaced.
             EXPECT_EQ(g_mainlayer->leftStep, 0);
             EXPECT_GT(dialog->para.falseBoxNum, 0);
         }},
        {"poem-list-by-back", [&] { EXPECT_NE(game.findByClass("ListLayer"), nullptr); }},
    };
    std::size_t checked = 0;
    for (const GameTourStop& stop : gameTour()) {
        // An empty string means the stop succeeded; otherwise the text returned appears in the
        // failure.
        ASSERT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        auto check = checks.find(stop.name);
        // Stops without a check are still run, since later ones depend on them.
        if (check == checks.end()) continue;
        SCOPED_TRACE(stop.name);
        check->second();
        ++checked;
    }
    // Fails if a name in the table matches no stop, so a renamed stop cannot silently lose its
    // check.
    EXPECT_EQ(checked, checks.size());
}

}  // namespace
