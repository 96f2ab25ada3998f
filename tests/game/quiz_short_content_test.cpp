// Content that holds less than the quiz expects: fewer rows than a pass needs, option texts
// with fewer than three pieces, answer texts in odd shapes.
#include <string>
#include <vector>

#include "tests/game/quiz_test_support.h"
#include "tests/support/case_names.h"

namespace {

using quiz_test::QuizTest;

// These tests feed the quiz generated rows that are too few or oddly shaped, play them by taps,
// then read back the board, the option states and the finish dialog. Each test calls launch with
// its own row count, and with SQL that reshapes those rows where needed, before startPass opens a
// pass. Taps and waits move the game forward, so every expectation depends on the steps before it.
class QuizShortContentTest : public QuizTest {
  protected:
    // Left empty so that the base class does not first launch the game on its default 400 rows.
    void SetUp() override {}
};

// Returns the first direct child that is a label. A null parent gives null, so a missing option
// fails the caller's assertion instead of crashing.
engine::Label* labelChild(engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    return nullptr;
}

TEST_F(QuizShortContentTest, APassEndsAfterItsLastQuestionThatExists) {
    launch(12);  // pass 3 holds rows 10 and 11 only
    g_userData.ddrlPassNum = 3;
    GameLayer* quiz = startPass(3);
    EXPECT_EQ(Question::questionsInPass(3), 2);
    EXPECT_EQ(currentRow(), 10);
    answerRightAndContinue(1);
    EXPECT_EQ(currentRow(), 11);
    answerRight();
    // No settling here: after row 11 the finish dialog comes up instead of another set of options.
    pressContinue(false);

    FinishDlgLayer* done = dialog();
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->paraQu.bGameOver);
    EXPECT_EQ(done->starNum, 3);
    EXPECT_EQ(quiz->questionIndex, 1);
    EXPECT_EQ(g_userData.ddrlPassNum, 4);
}

TEST_F(QuizShortContentTest, APassWithoutRowsShowsAnEmptyBoardAndCanBeLeft) {
    launch(12);
    // Pass 3 starts at row 10, so passes take five rows each and pass 4 would start at row 15,
    // past the last row, 11.
    GameLayer* quiz = startPass(4);
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(Question::questionsInPass(4), 0);

    engine::Node* board = quiz->getChildByTag(GameLayer::kQuizQuestionTag);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(labelChild(board), nullptr);
    EXPECT_EQ(labelChild(board)->string(), "");
    // optionCount gives -1 when the options holder is missing, so 0 means the holder exists and is
    // empty.
    EXPECT_EQ(optionCount(), 0);
    EXPECT_NE(quiz->getChildByTag(GameLayer::kGoldIconTag), nullptr);

    // Taps on the empty board do nothing.
    game().tap({360, 500});
    game().tap({360, 950});
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(dialog(), nullptr);

    game().tap(quiz->getChildByTag(GameLayer::kCtrlMenuTag)->children()[0]->worldAnchorPosition());
    EXPECT_EQ(effects(), std::vector<std::string>{"btn_click.mp3"});
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->mode, 3);
}

TEST_F(QuizShortContentTest, AnEmptyTableGivesEveryPassAnEmptyBoard) {
    launch(0);
    GameLayer* quiz = startPass(1);
    EXPECT_EQ(optionCount(), 0);
    EXPECT_EQ(quiz->question.question, "");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(QuizShortContentTest, OptionTextsWithFewerPiecesShowEmptyOptions) {
    // Q0 was generated with answer 1 and now names its empty third option. Q1 and Q2 keep answers
    // 2 and 3, which also point at empty options.
    launch(3,
           "update question_tb set option = '甲|乙', answer = '3' where question = 'Q0';"
           "update question_tb set option = '甲' where question = 'Q1';"
           "update question_tb set option = '' where question = 'Q2';");
    startPass(1);
    const std::vector<std::vector<std::string>> shown{
        {"甲", "乙", ""}, {"甲", "", ""}, {"", "", ""}};
    for (int q = 0; q < 3; ++q) {
        ASSERT_EQ(optionCount(), 3) << "question " << q;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(labelChild(option(i)), nullptr);
            EXPECT_EQ(labelChild(option(i))->string(),
                      shown[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)])
                << "question " << q << " option " << i;
        }
        // The empty third option is still the right one where the answer says so.
        if (q == 0) {
            // answerRight would tap option 0, computed from the row number, but the changed answer
            // makes option 2 right.
            tapOption(2);
            EXPECT_EQ(option(2)->answerState, 1);
            pressContinue();
        } else {
            answerRightAndContinue(1);
        }
    }
    EXPECT_NE(dialog(), nullptr);
}

// Stored answers count from 1 and option indexes from 0, so "2" pairs with 1. The text goes into
// SQL between single quotes and must not contain one.
struct AnswerCase {
    const char* answer;
    int rightOption;  // -1: every option is wrong
};

class QuizAnswerTextTest : public QuizTest, public ::testing::WithParamInterface<AnswerCase> {
  protected:
    void SetUp() override {}
};

TEST_P(QuizAnswerTextTest, TheAnswerTextIsReadAsADecimalNumber) {
    const AnswerCase c = GetParam();
    launch(5, std::string("update question_tb set answer = '") + c.answer +
                  "' where question = 'Q0';");
    GameLayer* quiz = startPass(1);
    // A wrong tap leaves the question open, so one launch can try the options in turn until the
    // right one closes it.
    for (int i = 0; i < 3; ++i) {
        tapOption(i);
        EXPECT_EQ(option(i)->answerState, i == c.rightOption ? 1 : -1) << "option " << i;
        if (i == c.rightOption) break;
    }
    EXPECT_EQ(quiz->bCanAnswer, c.rightOption < 0);
}

// Leading space, a plus sign and trailing letters are tolerated: "2abc" reads as 2. Text without a
// number, or a number outside 1 to 3, matches no option.
INSTANTIATE_TEST_SUITE_P(Shapes, QuizAnswerTextTest,
                         ::testing::Values(AnswerCase{"2", 1}, AnswerCase{" 3", 2},
                                           AnswerCase{"+1", 0}, AnswerCase{"2abc", 1},
                                           AnswerCase{"abc", -1}, AnswerCase{"4", -1},
                                           AnswerCase{"-1", -1}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so raw texts such as "+1" cannot serve.
                             return "Text" + test_support::spelledCaseName(info.param.answer);
                         });

}  // namespace
