// A player who knows every answer: from the start screen into the riddle map, then all 162
// riddles one after another through each finish dialog's next button. The answers come from the
// shipped dictionary, read on its own; the tiles to tap are found among the candidates on
// screen.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scroll_view.h"
#include "engine/store/plist.h"
#include "game/screens/level_view.h"
#include "game/screens/select_game.h"
#include "game/screens/start_layer.h"
#include "tests/game/riddle_test_support.h"

namespace {

// The expected texts are loaded into a list first, then a single game session plays through all
// the riddles in order. Each round taps the answer's characters, checks the finish dialog, score
// and stored progress, and moves on with the next button. Score and progress carry over from round
// to round, so a failed round stops the test.
struct ShippedRiddle {
    std::string answer;
    std::string explanation;
};

// Gives an empty list when the file cannot be parsed, and otherwise always 162 entries, whatever
// the keys hold.
std::vector<ShippedRiddle> readShippedRiddles(const std::string& path) {
    std::vector<ShippedRiddle> riddles;
    std::optional<engine::PlistValue> root = engine::parsePlist(game_test::readFile(path));
    if (!root) return riddles;
    for (int pass = 1; pass <= 162; ++pass) {
        // The riddles sit under two key families, each numbered from 1: pass 62 reads
        // wen62_answer1, pass 63 reads answer1 and pass 162 reads answer100.
        const std::string n = std::to_string(pass <= 62 ? pass : pass - 62);
        ShippedRiddle r;
        r.answer = root->str(pass <= 62 ? "wen" + n + "_answer1" : "answer" + n);
        r.explanation = root->str(pass <= 62 ? "wen" + n + "_explain1" : "explain_id" + n);
        riddles.push_back(r);
    }
    return riddles;
}

class RiddleBotTest : public riddle_test::RiddleTest {
  protected:
    // The test builds its own session on the built assets, so the inherited setup is skipped.
    void SetUp() override {}

    LevelView* map() const { return dynamic_cast<LevelView*>(game_->findByClass("LevelView")); }
};

TEST_F(RiddleBotTest, SolvesEveryShippedRiddleReadingTheCandidatesOnScreen) {
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    const std::vector<ShippedRiddle> shipped = readShippedRiddles(assets + "/clsrw/dicData.xml");
    ASSERT_EQ(shipped.size(), 162u);

    game_ = std::make_unique<game_test::GameSession>(assets);
    game().wait(3);
    game().tap(StartLayer::kStartX, StartLayer::kStartY);
    game().waitForFade();
    game().tap(SelectGame::modePosition(3));
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    ASSERT_EQ(map()->mode, clsrw_GameLayer::kRiddleMapMode);
    // Level tiles are tagged from 0, so tag 0 opens riddle 1.
    game().tap(map()->getScrollView()->container()->getChildByTag(0)->worldAnchorPosition());
    game().platform().frames(3);
    ASSERT_NE(layer(), nullptr);
    // This pointer is kept for the whole run, which relies on the next button loading the
    // following riddle into the same layer.
    clsrw_GameLayer* riddle = layer();

    // Counting starts from the score the session already has, so only the gain of 5 per riddle
    // matters.
    int score = g_userData.allScore;
    for (int pass = 1; pass <= 162; ++pass) {
        SCOPED_TRACE("riddle " + std::to_string(pass));
        const ShippedRiddle& r = shipped[static_cast<std::size_t>(pass - 1)];
        ASSERT_EQ(riddle->passNum, pass);
        game().wait(kArrival);
        const std::vector<std::string> answer = riddle_test::chars(r.answer);
        // With an empty answer the tap loop below would do nothing.
        ASSERT_GE(answer.size(), 1u);
        ASSERT_EQ(slotCount(), static_cast<int>(answer.size()));
        ASSERT_EQ(visibleTileCount(), 32);
        for (const std::string& zi : answer) {
            clsrw_Box* tile = visibleTile(zi);
            ASSERT_NE(tile, nullptr) << "no tile " << zi << " for " << r.answer;
            game().tap(tile->worldAnchorPosition());
        }
        ASSERT_EQ(row(), r.answer);

        game().wait(1.5);  // the row blinks, the dialog slides in
        clsrw_FinishDlgLayer* done = dialog();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->para.answerText, r.answer);
        EXPECT_EQ(done->para.explainText, r.explanation);
        EXPECT_EQ(done->para.goldNum, 5);
        score += 5;
        EXPECT_EQ(g_userData.allScore, score);
        EXPECT_EQ(storedInt("All_Score"), score);
        // Progress names the next open riddle and stops at the last: 2 after riddle 1, and 162
        // after both 161 and 162.
        EXPECT_EQ(g_userData.clsrwPassNum, std::min(pass + 1, 162));
        EXPECT_EQ(storedInt("CLSRW_PASSNUM"), std::min(pass + 1, 162));
        // The last riddle has no next button, so the loop ends with its dialog still open for the
        // return button below.
        ASSERT_EQ(dialogButton(2)->isVisible(), pass < 162);
        if (pass < 162) {
            game().tap(dialogButton(2)->worldAnchorPosition());
            game().wait(0.3);
            ASSERT_EQ(dialog(), nullptr);
        }
    }

    // Back on the map, every level is open and the last page shows.
    game().tap(dialogButton(0)->worldAnchorPosition());
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    // Pages count from 0, so this is the seventh.
    EXPECT_EQ(map()->curPage, 6);
    for (int i = 0; i < 162; ++i) {
        auto* tile = dynamic_cast<LsTouch*>(map()->getScrollView()->container()->getChildByTag(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getDisplay()->imageName(), "level/unlock_level.png") << i;
    }
}

}  // namespace
