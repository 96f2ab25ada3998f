// The fill-in stops of the headless tour land on what they are named for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/dialogs/ggxs_finish_dlg_layer.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/screens/level_view.h"
#include "platform/headless/driver.h"
#include "tests/game/fillin_test_support.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/game/tour_test_support.h"

namespace {

// Counts by tag alone, over the same range of 100 tags that FillInTest::slots() uses; this test
// does not derive from that fixture.
int slotCount(const ggxs_GameLayer* layer) {
    int n = 0;
    for (const auto& child : layer->children())
        if (child->tag() >= ggxs_GameLayer::kFirstSlotTag &&
            child->tag() < ggxs_GameLayer::kFirstSlotTag + 100)
            ++n;
    return n;
}

// Plays the whole tour in order on one session, each stop going on from the state the one before
// left. Stops found in the table of checks are examined right after they have run; the others are
// just played through.
TEST(FillInTourTest, TheFillInStopsWalkTheMapAPassItsTipsAndBothEnds) {
    game_test::MiniContent content;
    // Two rows give pass 1 nine tiles and a 5-character answer, and pass 2 twelve and 7. They are
    // written before the session starts on the folder.
    content.execOnDatabase(fillin_test::rowsSql(fillin_test::generatedRows(2)));
    game_test::GameSession game(content.dir());
    platform::Driver driver(game.platform());
    // Looked up afresh on each call, since the tour changes scenes and a kept pointer could
    // dangle.
    auto map = [&]() { return dynamic_cast<LevelView*>(game.findByClass("LevelView")); };
    auto dialog = [&]() {
        return g_ggxs_mainlayer
                   ? dynamic_cast<ggxs_FinishDlgLayer*>(
                         g_ggxs_mainlayer->getChildByTag(ggxs_GameLayer::kFinishDlgTag))
                   : nullptr;
    };
    std::map<std::string, std::function<void()>> checks = {
        {"fillin-map",
         [&] {
             ASSERT_NE(map(), nullptr);
             EXPECT_EQ(map()->mode, 2);
         }},
        {"fillin-pass-drop-in",
         [&] {
             ASSERT_NE(g_ggxs_mainlayer, nullptr);
             EXPECT_EQ(g_ggxs_mainlayer->passNum, 1);
             EXPECT_EQ(g_ggxs_mainlayer->optBoxes.size(), 9u);
         }},
        {"fillin-half-spelt",
         [&] {
             // Two of the five answer characters are placed.
             EXPECT_EQ(g_ggxs_mainlayer->selectedSeqArr.size(), 2u);
             EXPECT_EQ(slotCount(g_ggxs_mainlayer), 2);
         }},
        {"fillin-wrong-answer",
         [&] {
             EXPECT_EQ(slotCount(g_ggxs_mainlayer), 5);
             // All five slots are full but wrong, and no dialog opens, so the pass goes on.
             EXPECT_EQ(g_ggxs_mainlayer->checkResult(), -1);
             EXPECT_EQ(dialog(), nullptr);
         }},
        {"fillin-title-tip",
         [&] {
             // The wrong answer has been cleared from the slots by this stop.
             EXPECT_EQ(slotCount(g_ggxs_mainlayer), 0);
             EXPECT_NE(g_ggxs_mainlayer->getChildByTag(ggxs_GameLayer::kTitleTipTag), nullptr);
         }},
        {"fillin-meaning-tip",
         [&] { EXPECT_NE(g_ggxs_mainlayer->getChildByTag(ggxs_GameLayer::kMeanTipTag), nullptr); }},
        {"fillin-finish",
         [&] {
             ASSERT_NE(dialog(), nullptr);
             EXPECT_EQ(dialog()->para.bGameOver, 0);
             EXPECT_EQ(dialog()->starNum, 3);
         }},
        {"fillin-time-up",
         [&] {
             ASSERT_NE(dialog(), nullptr);
             // Pass 2 is the one that runs out of time, after pass 1 was solved.
             EXPECT_EQ(dialog()->para.passNum, 2);
             EXPECT_EQ(dialog()->para.bGameOver, 1);
             EXPECT_EQ(dialog()->background()->position(), engine::Vec2(360, 640));
         }},
        {"fillin-map-by-return",
         [&] {
             ASSERT_NE(map(), nullptr);
             EXPECT_EQ(map()->mode, 2);
         }},
    };
    int seen = 0;
    for (const GameTourStop& stop : gameTour()) {
        // An empty string means the stop succeeded. The first failure ends the test, as later
        // stops build on it.
        ASSERT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        auto check = checks.find(stop.name);
        if (check == checks.end()) continue;
        SCOPED_TRACE(stop.name);
        // An ASSERT inside a check leaves only that lambda, so the loop goes on and the stop still
        // counts as seen.
        check->second();
        ++seen;
    }
    // Catches a check whose stop is missing from the tour or has another name; it would otherwise
    // be skipped silently.
    EXPECT_EQ(seen, static_cast<int>(checks.size()));
}

}  // namespace
