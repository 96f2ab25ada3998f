// A player who knows every answer: from the start screen into the quiz map, then all 80 passes
// one after another through each finish dialog's next button, answering from the shipped
// content read on its own.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/dialogs/simple_dlg_layer.h"
#include "game/screens/start_layer.h"
#include "tests/game/quiz_test_support.h"

namespace {

// One row of the content as the bot reads it. The answer counts from 1, while the option buttons
// count from 0.
struct ShippedQuestion {
    std::string question;
    std::vector<std::string> options;
    int answer = 0;
};

// Reads the questions straight from the database, not through the game's own loader, so both can
// be compared. Any failure gives an empty or short list, which the caller's check for 400 rows
// catches.
std::vector<ShippedQuestion> readShippedQuestions(const std::string& path) {
    std::vector<ShippedQuestion> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select question, option, answer from question_tb order by rowid", -1,
                       &stmt, nullptr);
    // A failed prepare leaves stmt null; the loop is then skipped, and finalizing a null statement
    // does nothing.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        ShippedQuestion q;
        q.question = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string options = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        std::size_t from = 0;
        // Cuts the text at the bars: for "a|b|c" the loop adds a and b, and the line after it adds
        // c, which has no bar behind it.
        for (std::size_t bar; (bar = options.find('|', from)) != std::string::npos; from = bar + 1)
            q.options.push_back(options.substr(from, bar - from));
        q.options.push_back(options.substr(from));
        q.answer = sqlite3_column_int(stmt, 2);
        rows.push_back(q);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Looks only at direct children and returns the first label, or null if there is none or the
// parent itself is null.
engine::Label* labelChild(engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    return nullptr;
}

class QuizBotTest : public quiz_test::QuizTest {
  protected:
    // Left empty because the test creates its own session on the built content, and only after it
    // knows that there is such content.
    void SetUp() override {}

    // The rating prompt may follow any finish dialog from pass 5 on; the bot declines it.
    void declineRatingIfAsked() {
        auto* prompt =
            dynamic_cast<SimpleDlgLayer*>(layer()->getChildByTag(GameLayer::kGoodMarkDlgTag));
        if (!prompt) return;
        game().wait(0.4);  // it slides up into place
        // If no cancel button is found, the tap goes to this point off the screen, the prompt
        // stays and the assertion below reports it.
        engine::Vec2 cancel{-1, -1};
        for (const auto& child : prompt->buttonMenu()->children()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child.get());
            if (item && game_test::GameSession::normalPicture(*item) == "goodmark_cancel.png")
                cancel = item->worldAnchorPosition();
        }
        // Pressing it removes the prompt, so the press comes after the search.
        game().tap(cancel);
        game().wait(0.1);
        ASSERT_EQ(layer()->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    }
};

TEST_F(QuizBotTest, PlaysEveryPassAnsweringRightFromTheContent) {
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    const std::vector<ShippedQuestion> shipped = readShippedQuestions(assets + "/mesk");
    // 80 passes of five questions each.
    ASSERT_EQ(shipped.size(), 400u);

    game_ = std::make_unique<game_test::GameSession>(assets);
    game().wait(3);
    game().tap(StartLayer::kStartX, StartLayer::kStartY);
    game().waitForFade();
    game().tap(540, 710);  // the quiz
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    ASSERT_EQ(map()->mode, 3);
    // The map's tiles are tagged from 0, so tag 0 is the first level.
    game().tap(map()->getScrollView()->container()->getChildByTag(0)->worldAnchorPosition());
    game().platform().frames(3);
    ASSERT_NE(layer(), nullptr);
    // One layer serves the whole run: the next button deals the following pass on it, so this
    // pointer is kept through the loop.
    GameLayer* quiz = layer();

    int score = g_userData.allScore;
    for (int pass = 1; pass <= 80; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        ASSERT_EQ(quiz->passNum, pass);
        for (int k = 0; k < 5; ++k) {
            settleOptions();
            // Five rows belong to each pass: the fourth question of pass 2 (k = 3) is row 1 × 5 +
            // 3 = 8.
            const ShippedQuestion& q = shipped[static_cast<std::size_t>((pass - 1) * 5 + k)];
            engine::Label* text = labelChild(quiz->getChildByTag(GameLayer::kQuizQuestionTag));
            ASSERT_NE(text, nullptr);
            ASSERT_EQ(text->string(), q.question) << "question " << k;
            ASSERT_EQ(q.options.size(), 3u);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(labelChild(option(i))->string(), q.options[static_cast<std::size_t>(i)]);
            effects();
            tapOption(q.answer - 1);
            // Exactly one sound, the one for a right answer; a wrong option would play another.
            ASSERT_EQ(effects(), std::vector<std::string>{"spec.mp3"}) << "question " << k;
            pressContinue(false);
        }

        FinishDlgLayer* done = dialog();
        ASSERT_NE(done, nullptr);
        EXPECT_FALSE(done->paraQu.bGameOver);
        EXPECT_EQ(done->paraQu.falseNum, 0);
        EXPECT_EQ(done->starNum, 3);
        EXPECT_EQ(done->score, 6);
        score += 6;
        EXPECT_EQ(g_userData.allScore, score);
        EXPECT_EQ(storedInt("All_Score"), score);
        // Finishing a pass opens the one after it, but never more than 80: pass 79 and pass 80
        // both leave 80.
        EXPECT_EQ(g_userData.ddrlPassNum, std::min(pass + 1, 80));
        EXPECT_EQ(storedInt("DDRL_PASSNUM"), std::min(pass + 1, 80));
        ASSERT_TRUE(dialogButton(2)->isVisible());

        // The dialog has to finish sliding in first; only then are its buttons in place and can
        // the prompt have appeared.
        game().wait(2.6);
        declineRatingIfAsked();
        game().tap(dialogButton(2)->worldAnchorPosition());
        game().wait(0.6);
    }
    // Next on the last pass plays it again.
    EXPECT_EQ(quiz->passNum, 80);
    EXPECT_EQ(dialog(), nullptr);

    // Back on the map, every level is open and the last page shows.
    game().keyBack();
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->curPage, 3);
    // Checks the 80 tiles one by one, as the open levels must be drawn as such and not only
    // stored.
    for (int i = 0; i < 80; ++i) {
        auto* tile = dynamic_cast<LsTouch*>(map()->getScrollView()->container()->getChildByTag(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getDisplay()->imageName(), "level/unlock_level.png") << i;
    }
}

}  // namespace
