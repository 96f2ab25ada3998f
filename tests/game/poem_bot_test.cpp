// A player who reads the board: from the start screen into each grade's poem list, then every
// poem of the grade one after another through each finish dialog's next button, each solved
// by taps in virtual time. Every poem of the shipped content is proven playable.
#include "game/dialogs/simple_dlg_layer.h"
#include "game/screens/list_layer.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "tests/game/game_session.h"
#include "tests/game/poem_test_support.h"
#include "tests/support/case_names.h"

namespace poem_test {
namespace {

class PoemBotTest : public ::testing::TestWithParam<int> {
  protected:
    game_test::GameSession& game() { return *game_; }
    static GameLayer* layer() { return g_mainlayer; }
    static FinishDlgLayer* dialog() {
        return layer()
                   ? dynamic_cast<FinishDlgLayer*>(layer()->getChildByTag(GameLayer::kFinishDlgTag))
                   : nullptr;
    }
    static engine::MenuItem* dialogButton(int i) {
        return dynamic_cast<engine::MenuItem*>(dialog()->buttonMenu()->children()[i].get());
    }
    static int expectedStars(int total, int left) {
        if (total <= 12) return left >= 4 ? 3 : left >= 2 ? 2 : left == 1 ? 1 : 0;
        return left >= 6 ? 3 : left >= 4 ? 2 : left >= 2 ? 1 : 0;
    }

    // Until every tile has landed on its cell.
    void waitForDropIn() {
        for (int i = 0; i < 40; ++i) {
            bool landed = true;
            for (const Box* box : layer()->allBoxes) {
                if (box->position() != layer()->qipan.getPosByIndex(box->col, box->row)) {
                    landed = false;
                    break;
                }
            }
            if (landed) return;
            game().wait(0.25);
        }
        FAIL() << "tiles still falling";
    }

    // One misplaced tile home per swap, as a player would tap them; counts the swaps.
    void solve(int& swaps) {
        GameLayer* board = layer();
        for (int guard = 0; guard < 100 && outOfPlace(*board) > 0; ++guard) {
            Box* mover = nullptr;
            for (Box* box : board->allBoxes) {
                if (!inPlace(*board, box)) {
                    mover = box;
                    break;
                }
            }
            Box* target = occupantOfHome(*board, mover);
            ASSERT_NE(target, nullptr);
            game().tap(mover->worldAnchorPosition());
            game().tap(target->worldAnchorPosition());
            game().wait(0.65);
            ++swaps;
        }
        ASSERT_EQ(outOfPlace(*board), 0);
    }

    void declineRatingIfAsked() {
        auto* prompt =
            dynamic_cast<SimpleDlgLayer*>(layer()->getChildByTag(GameLayer::kGoodMarkDlgTag));
        if (!prompt) return;
        game().wait(0.4);
        auto* cancel = dynamic_cast<engine::MenuItem*>(prompt->buttonMenu()->children()[0].get());
        game().tap(cancel->worldAnchorPosition());
        game().wait(0.1);
        ASSERT_EQ(layer()->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    }

    std::unique_ptr<game_test::GameSession> game_;
};

TEST_P(PoemBotTest, SolvesEveryPoemOfTheGrade) {
    const int grade = GetParam();
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    game_ = std::make_unique<game_test::GameSession>(assets);
    game().wait(3);
    game().tap(StartLayer::kStartX, StartLayer::kStartY);
    game().waitForFade();
    game().tap(SelectGame::modePosition(0));
    game().waitForFade();
    game().tap(SelectPassLayer::gradePosition(grade - 1));
    game().waitForFade();
    auto* list = dynamic_cast<ListLayer*>(game().findByClass("ListLayer"));
    ASSERT_NE(list, nullptr);
    const int poems = kGradePoemCounts[grade - 1];
    ASSERT_EQ(static_cast<int>(DBUtil::m_poemTableData.size()), poems);

    // The first row is the one playable poem.
    const engine::Rect first = list->table->cellRect(0);
    game().tap(list->table->container()->convertToWorldSpace({first.midX(), first.midY()}));
    game().platform().frames(3);
    ASSERT_NE(layer(), nullptr);
    GameLayer* play = layer();
    if (grade == 1) {
        for (int page = 0; page < 4; ++page) game().tap(360, 640);  // the help pages
    }

    int gradeStars = 0;
    for (int pass = 1; pass <= poems; ++pass) {
        SCOPED_TRACE("grade " + std::to_string(grade) + " poem " + std::to_string(pass));
        ASSERT_EQ(play->passNum, pass);
        ASSERT_EQ(play->shici.title, DBUtil::m_poemTableData[pass - 1].title);
        ASSERT_FALSE(play->allBoxes.empty());
        const int budget = play->qipan.stepNum;
        waitForDropIn();
        int swaps = 0;
        solve(swaps);
        // Each swap put at least one tile home, so the budget was enough.
        EXPECT_EQ(play->leftStep, budget - swaps);
        game().wait(2.5);
        FinishDlgLayer* done = dialog();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->para.bGameOver, 0);
        EXPECT_EQ(done->para.totalStep, budget);
        EXPECT_EQ(done->para.falseBoxNum, 0);
        const int stars = expectedStars(budget, done->para.leftStep);
        EXPECT_EQ(done->starNum, stars);
        gradeStars += stars;
        const std::string key = std::to_string(grade) + "_" + std::to_string(pass);
        EXPECT_EQ(engine::settings().getInt(key + "_StarNum", -1), stars);
        EXPECT_EQ(engine::settings().getInt(std::to_string(grade) + "_StarNum", -1), gradeStars);
        EXPECT_EQ(engine::settings().getInt(std::to_string(grade) + "_EnableQuestionNum", -1),
                  pass + 1);
        ASSERT_TRUE(dialogButton(2)->isVisible());

        game().wait(2.6);
        declineRatingIfAsked();
        game().tap(dialogButton(2)->worldAnchorPosition());
        game().wait(0.6);
        ASSERT_EQ(dialog(), nullptr);
    }
    // Next on the last poem deals it again.
    EXPECT_EQ(play->passNum, poems);

    // Back in the list every row is played and the current row is gone.
    game().keyBack();
    game().waitForFade();
    list = dynamic_cast<ListLayer*>(game().findByClass("ListLayer"));
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, 0);
    for (const engine::Label* label : game().labels()) {
        EXPECT_NE(label->string(), ListLayer::kHiddenTitle);
    }
}

INSTANTIATE_TEST_SUITE_P(Grades, PoemBotTest, ::testing::Values(1, 2, 3, 4), [](const auto& info) {
    return test_support::caseName("grade", info.param);
});

}  // namespace
}  // namespace poem_test
