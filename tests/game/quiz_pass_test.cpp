/*
 * Plays quiz passes through the real layer and checks what the player sees, hears, gains and
 * loses. A pass asks five questions; a right option locks the answers until continue is pressed,
 * and wrong taps add up over the whole pass. The third wrong tap loses at once, while the fifth
 * continue opens the finish dialog, which settles score and progress and leads to the map, the
 * same pass or the next. Tests set g_userData before starting a pass, and since effects() empties
 * the sound log, they call it first wherever only the following sounds matter.
 */
#include <regex>
#include <string>
#include <vector>

#include "tests/game/quiz_test_support.h"
#include "tests/support/case_names.h"

namespace {

using quiz_test::QuizTest;

// Returns the first label directly below the node. A null parent gives null, so a missing option
// can be passed in without a check.
engine::Label* labelChild(engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    return nullptr;
}

// Gives an empty name for null and for a node that is no sprite, so a comparison with a picture
// fails cleanly instead of crashing.
std::string imageOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->imageName() : "";
}

// The first row of a pass is (pass - 1) × 5, so pass 3 begins at row 10.
TEST_F(QuizTest, PassThreeAsksRowsTenToFourteenInOrder) {
    GameLayer* quiz = startPass(3);
    ASSERT_NE(quiz, nullptr);
    EXPECT_TRUE(quiz->bIsPoemQuestionByPassNum());

    engine::Node* board = quiz->getChildByTag(GameLayer::kQuizQuestionTag);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(imageOf(board), "qu_bg.png");
    EXPECT_EQ(board->position(), engine::Vec2(360, 950));
    engine::Label* text = labelChild(board);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), "Q10");
    EXPECT_EQ(text->fontSize(), 26);
    EXPECT_EQ(text->color(), engine::colors::white);
    // It has slid in from the board's left edge to the board's middle.
    EXPECT_EQ(text->position(),
              engine::Vec2(0.5f * board->contentSize().width, 0.8f * board->contentSize().height));

    ASSERT_EQ(optionCount(), 3);
    const std::vector<std::string> texts{"A10", "B10", "C10"};
    for (int i = 0; i < 3; ++i) {
        MyOptionItem* item = option(i);
        ASSERT_NE(item, nullptr);
        // The options stand 115 apart from the top down: 500, 385 and 270.
        EXPECT_EQ(item->position(), engine::Vec2(360, 500.0f - 115.0f * i)) << i;
        EXPECT_EQ(imageOf(item), "optbg.png");
        EXPECT_EQ(item->answerState, 0);
        ASSERT_NE(labelChild(item), nullptr);
        EXPECT_EQ(labelChild(item)->string(), texts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(labelChild(item)->localZOrder(), 1000);
    }

    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(currentRow(), 10 + k) << "question " << k;
        EXPECT_EQ(quiz->questionIndex, k);
        // The last question is left unanswered, because a fifth continue would open the finish
        // dialog.
        if (k < 4) answerRightAndContinue(1);
    }
    EXPECT_EQ(labelChild(quiz->getChildByTag(GameLayer::kQuizQuestionTag))->string(), "Q14");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(QuizTest, TheQuizShowsOnlyItsScoreBarAndBackButton) {
    g_userData.allScore = 37;
    GameLayer* quiz = startPass(1);
    engine::Node* gold = quiz->getChildByTag(GameLayer::kGoldIconTag);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(imageOf(gold), "gold.png");
    EXPECT_EQ(gold->position(), engine::Vec2(420, 1245));
    auto* score = dynamic_cast<engine::Label*>(quiz->getChildByTag(GameLayer::kScoreLabelTag));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->string(), "37");
    EXPECT_EQ(score->color(), engine::colors::black);
    EXPECT_EQ(score->position(), engine::Vec2(490, 1245));
    // The quiz runs on the same layer class as the poem puzzle, so the puzzle's parts have to be
    // absent, not merely hidden.
    for (int tag :
         {GameLayer::kStepCaptionTag, GameLayer::kStepLabelTag, GameLayer::kBoardBackgroundTag,
          GameLayer::kCtrlBackgroundTag, GameLayer::kHintOrMeaningTag, GameLayer::kBoardMenuTag})
        EXPECT_EQ(quiz->getChildByTag(tag), nullptr) << tag;

    engine::Node* backMenu = quiz->getChildByTag(GameLayer::kCtrlMenuTag);
    ASSERT_NE(backMenu, nullptr);
    EXPECT_EQ(backMenu->localZOrder(), 1);
    ASSERT_EQ(backMenu->childCount(), 1u);
    auto* back = dynamic_cast<engine::MenuItem*>(backMenu->children()[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(game_test::GameSession::normalPicture(*back), "back1.png");
    EXPECT_EQ(game_test::GameSession::selectedPicture(*back), "back2.png");
    EXPECT_EQ(back->position(), engine::Vec2(60, 660));
}

TEST_F(QuizTest, StartingAPassStopsTheMusicAndPlaysTheStartSound) {
    // Does by hand what the other tests leave to startPass, so that the complete audio log of the
    // start, music included, can be read in order.
    DBUtil::getQuestionsData();
    PassPara para{GameLayer::kQuizGrade, 2};
    engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para).get());
    game().wait(0.1);
    std::vector<std::string> ops = game_test::describe(game().takeAudio());
    const std::vector<std::string> expected{"stop_music", "effect begin.mp3"};
    EXPECT_EQ(ops, expected);
}

TEST_F(QuizTest, TheRightOptionShowsTheReviewAndAContinueButton) {
    GameLayer* quiz = startPass(1);
    const int right = quiz_test::rightOption(0);
    tapOption(right);
    EXPECT_EQ(effects(), std::vector<std::string>{"spec.mp3"});
    EXPECT_EQ(option(right)->answerState, 1);
    EXPECT_EQ(imageOf(option(right)), "optbg_t.png");
    // Further taps are locked from the moment of the right answer, before the explanation has even
    // slid in.
    EXPECT_FALSE(quiz->bCanAnswer);

    // Time for the explanation text and the continue button to reach their places.
    game().wait(0.35);
    engine::Node* board = quiz->getChildByTag(GameLayer::kQuizQuestionTag);
    auto* review = dynamic_cast<engine::Label*>(board->getChildByTag(GameLayer::kQuizReviewTag));
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->string(), std::string(quiz_test::kReviewHeading) + "\nR0");
    EXPECT_EQ(review->dimensions(), engine::Size(640, 366));
    EXPECT_EQ(review->position(), engine::Vec2(360, 0.3f * board->contentSize().height));

    engine::MenuItem* next = continueButton();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(game_test::GameSession::normalPicture(*next), "continue_btn1.png");
    EXPECT_EQ(game_test::GameSession::selectedPicture(*next), "continue_btn2.png");
    EXPECT_EQ(next->position(), engine::Vec2(600, 650));
}

TEST_F(QuizTest, AfterTheRightOptionNoOptionReactsUntilContinue) {
    GameLayer* quiz = startPass(1);
    answerRight();
    effects();
    // Taps the right option again as well as the two wrong ones; none may make a sound, change its
    // state or add to the wrong count.
    for (int i = 0; i < 3; ++i) tapOption(i);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(quiz->falseCount, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(option(i)->answerState, i == quiz_test::rightOption(0) ? 1 : 0) << i;

    pressContinue();
    EXPECT_TRUE(quiz->bCanAnswer);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(quiz->getChildByTag(GameLayer::kQuizContinueTag), nullptr);
    // A wrong tap that is counted proves that the new question really takes answers, not just that
    // the flag is set.
    answerWrong();
    EXPECT_EQ(quiz->falseCount, 1);
}

// Wrong answers are counted by tap and not by option, so an option already marked wrong costs
// another of the three chances.
TEST_F(QuizTest, TheSameWrongOptionTappedTwiceCountsTwice) {
    GameLayer* quiz = startPass(1);
    const int wrong = quiz_test::wrongOption(0);
    tapOption(wrong);
    tapOption(wrong);
    EXPECT_EQ(quiz->falseCount, 2);
    EXPECT_TRUE(quiz->bCanAnswer);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(option(wrong)->answerState, -1);
    EXPECT_EQ(imageOf(option(wrong)), "optbg_f.png");

    const std::vector<std::string> sounds = effects();
    ASSERT_EQ(sounds.size(), 2u);
    for (const std::string& s : sounds)
        EXPECT_TRUE(std::regex_match(s, std::regex("row[0-5]\\.mp3"))) << s;

    game().wait(0.35);
    for (int n = 1; n <= 2; ++n) {
        // The marks have consecutive tags: n = 1 gives the first tag itself, n = 2 the one after
        // it.
        engine::Node* mark = quiz->getChildByTag(GameLayer::kQuizFirstFalseMarkTag - 1 + n);
        ASSERT_NE(mark, nullptr) << n;
        EXPECT_EQ(imageOf(mark), "false.png");
        // Marks line up to the right 50 apart, the first at 600 and the second at 650; a third
        // would stand at 700.
        EXPECT_EQ(mark->position(), engine::Vec2(550.0f + 50.0f * n, 1220));
        EXPECT_NEAR(mark->scale(), 0.4f, 1e-4);
    }
    EXPECT_EQ(quiz->getChildByTag(GameLayer::kQuizFirstFalseMarkTag + 2), nullptr);
}

TEST_F(QuizTest, AWrongOptionFlashesAFloatingFalseThatGoesAway) {
    startPass(1);
    const int wrong = quiz_test::wrongOption(0);
    tapOption(wrong);
    engine::Label* mark = nullptr;
    for (const auto& child : option(wrong)->children()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label && label->string() == "false") mark = label;
    }
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->fontSize(), 50);
    EXPECT_EQ(mark->color(), engine::colors::yellow);
    const float startY = mark->positionY();
    // Caught halfway: the mark has begun to fade and has risen above its start.
    game().wait(0.5);
    EXPECT_LT(mark->opacity(), 255);
    EXPECT_GT(mark->positionY(), startY);
    game().wait(0.6);
    // Searches the children afresh instead of using the pointer from above, since the node may be
    // gone by now.
    for (const auto& child : option(wrong)->children()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        EXPECT_FALSE(label && label->string() == "false");
    }
}

// Wrong answers carry over from question to question: two on the first, none on the next two and
// one on the fourth make the three that end the pass.
TEST_F(QuizTest, TwoWrongOnTheFirstAndOneOnTheFourthQuestionLoseAtOnce) {
    g_userData.ddrlPassNum = 2;
    g_userData.allScore = 50;
    GameLayer* quiz = startPass(2);
    answerWrong();
    answerWrong();
    answerRightAndContinue(3);
    ASSERT_EQ(quiz->questionIndex, 3);
    effects();
    answerWrong();

    // The dialog is there on the very tap, before any further frame.
    FinishDlgLayer* lost = dialog();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->localZOrder(), 666);
    EXPECT_TRUE(lost->bQuestionPass);
    EXPECT_TRUE(lost->paraQu.bGameOver);
    EXPECT_EQ(lost->paraQu.grade, 100);
    EXPECT_EQ(lost->paraQu.passNum, 2);
    EXPECT_EQ(lost->paraQu.falseNum, 3);
    const std::vector<std::string> sounds = effects();
    // Searched for among the sounds and not compared alone, because the tap can also play a sound
    // of its own.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "gameover.mp3"), sounds.end());
    EXPECT_NE(quiz->getChildByTag(GameLayer::kQuizFirstFalseMarkTag + 2), nullptr);
    EXPECT_EQ(quiz->getChildByTag(GameLayer::kQuizFirstFalseMarkTag + 2)->position(),
              engine::Vec2(700, 1220));
}

TEST_F(QuizTest, ALostPassShowsThreeTakesThreePointsAndHidesNext) {
    g_userData.ddrlPassNum = 4;
    g_userData.allScore = 50;
    startPass(4);
    for (int i = 0; i < 3; ++i) answerWrong();
    FinishDlgLayer* lost = dialog();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->starNum, 0);
    // The dialog keeps the loss as a negative number but shows it as a plain "3" beside a caption
    // picture of its own.
    EXPECT_EQ(lost->score, -3);
    EXPECT_NE(game().findSprite("txt_gameover.png"), nullptr);
    EXPECT_NE(game().findSprite("txt_score_over.png"), nullptr);
    EXPECT_NE(game().findSprite("false3s.png"), nullptr);
    EXPECT_EQ(game().findSprite("starr1.png"), nullptr);
    EXPECT_EQ(game().findSprite("starr2.png"), nullptr);
    bool showsThree = false;
    for (engine::Node* node : game().nodes()) {
        auto* digits = dynamic_cast<engine::DigitLabel*>(node);
        if (digits && digits->string() == "3") showsThree = true;
    }
    EXPECT_TRUE(showsThree);

    EXPECT_EQ(g_userData.allScore, 47);
    EXPECT_EQ(storedInt("All_Score"), 47);
    // A lost pass opens nothing, so progress stays at 4, live and stored, and the next button is
    // hidden.
    EXPECT_EQ(g_userData.ddrlPassNum, 4);
    EXPECT_EQ(storedInt("DDRL_PASSNUM"), 4);
    EXPECT_TRUE(dialogButton(0)->isVisible());
    EXPECT_TRUE(dialogButton(1)->isVisible());
    EXPECT_FALSE(dialogButton(2)->isVisible());

    // Below the dialog the options take no more taps.
    game().wait(2.6);
    effects();
    // The options are still there below the dialog; a tap that got through would raise the count
    // to 4.
    answerWrong();
    EXPECT_EQ(layer()->falseCount, 3);
}

// A loss takes three points, or what is left when the player has fewer: the dialog, the top
// bar of the next pass, the progress record and the store agree, now and after a relaunch.
struct LossCase {
    int scoreBefore;
    int taken;
};

class QuizLossTest : public QuizTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(QuizLossTest, ALostPassTakesNoMoreThanThePlayerHas) {
    const LossCase c = GetParam();
    const int after = c.scoreBefore - c.taken;
    g_userData.allScore = c.scoreBefore;
    startPass(1);
    for (int i = 0; i < 3; ++i) answerWrong();
    FinishDlgLayer* lost = dialog();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->score, -c.taken);
    std::vector<std::string> shown;
    // Collects every digit label on the screen and expects exactly one, so a second number or a
    // minus sign would be noticed.
    for (engine::Node* node : game().nodes())
        if (auto* digits = dynamic_cast<engine::DigitLabel*>(node))
            shown.push_back(digits->string());
    EXPECT_EQ(shown, std::vector<std::string>{std::to_string(c.taken)});
    EXPECT_EQ(g_userData.allScore, after);
    EXPECT_EQ(storedInt("All_Score"), after);

    pressDialogButton(1);  // play again
    game().wait(0.6);
    ASSERT_EQ(dialog(), nullptr);
    auto* bar = dynamic_cast<engine::Label*>(layer()->getChildByTag(GameLayer::kScoreLabelTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->string(), std::to_string(after));

    // Starts the game again so that the score has to come from the store and not from memory.
    game().relaunch();
    EXPECT_EQ(g_userData.allScore, after);
}

// One case above the limit, one exactly on it and three below: 4 leaves 1, and the others leave 0.
INSTANTIATE_TEST_SUITE_P(Scores, QuizLossTest,
                         ::testing::Values(LossCase{4, 3}, LossCase{3, 3}, LossCase{2, 2},
                                           LossCase{1, 1}, LossCase{0, 0}),
                         [](const auto& info) {
                             return test_support::caseName("score", info.param.scoreBefore);
                         });

// What a finished pass earns: three stars less one for each wrong tap, and two points a star.
// Three wrong taps are no case here, since they lose the pass.
struct FinishCase {
    int wrong;
    int stars;
    int points;
};

class QuizFinishTest : public QuizTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(QuizFinishTest, TheFifthContinueOpensTheFinishDialog) {
    const FinishCase c = GetParam();
    g_userData.ddrlPassNum = 3;
    g_userData.allScore = 50;
    GameLayer* quiz = startPass(3);
    // All wrong taps fall on the first question; only their sum over the pass counts for the
    // stars.
    for (int i = 0; i < c.wrong; ++i) answerWrong();
    answerRightAndContinue(4);
    // The fifth answer is given without continue, to show that the answer alone does not open the
    // dialog yet.
    answerRight();
    effects();
    ASSERT_EQ(dialog(), nullptr);
    pressContinue(false);

    FinishDlgLayer* done = dialog();
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->paraQu.bGameOver);
    EXPECT_EQ(done->paraQu.falseNum, c.wrong);
    EXPECT_EQ(done->starNum, c.stars);
    EXPECT_EQ(done->score, c.points);
    EXPECT_EQ(quiz->falseCount, c.wrong);
    EXPECT_NE(game().findSprite("txt_gamefinish.png"), nullptr);
    EXPECT_NE(game().findSprite("txt_score.png"), nullptr);
    EXPECT_EQ(game().findSprite("txt_stagefinish.png"), nullptr);
    // The picture with the wrong count exists on the screen exactly when something was wrong; a
    // clean pass shows none.
    EXPECT_EQ(game().findSprite("false" + std::to_string(c.wrong) + "s.png") != nullptr,
              c.wrong > 0);
    const std::vector<std::string> sounds = effects();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "finish.mp3"), sounds.end());

    EXPECT_EQ(g_userData.allScore, 50 + c.points);
    EXPECT_EQ(storedInt("All_Score"), 50 + c.points);
    EXPECT_EQ(storedInt("DDRL_PASSNUM"), 4);
    EXPECT_TRUE(dialogButton(2)->isVisible());

    // The earned stars fall to y 920 after 2.2 s.
    game().wait(2.5);
    int earned = 0, empty = 0;
    for (const auto& child : done->children()) {
        engine::Node* node = child.get();
        const std::string image = imageOf(node);
        if (image == "starr1.png" || image == "starr2.png") {
            EXPECT_EQ(node->positionY(), 920);
            (image == "starr1.png" ? earned : empty) += 1;
        }
    }
    EXPECT_EQ(earned, c.stars);
    EXPECT_EQ(empty, 3 - c.stars);
}

INSTANTIATE_TEST_SUITE_P(WrongAnswers, QuizFinishTest,
                         ::testing::Values(FinishCase{0, 3, 6}, FinishCase{1, 2, 4},
                                           FinishCase{2, 1, 2}),
                         [](const auto& info) {
                             return test_support::caseName("wrong", info.param.wrong);
                         });

// Finishing pass 3 would open pass 4, but progress never goes back from 10.
TEST_F(QuizTest, ReplayingAnEarlierPassLeavesTheProgressAlone) {
    g_userData.ddrlPassNum = 10;
    startPass(3);
    answerRightAndContinue(5);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(g_userData.ddrlPassNum, 10);
}

TEST_F(QuizTest, NextAfterPassEightyPlaysPassEightyAgain) {
    g_userData.ddrlPassNum = 80;
    startPass(80);
    answerRightAndContinue(5);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(g_userData.ddrlPassNum, 80);
    EXPECT_EQ(storedInt("DDRL_PASSNUM"), 80);
    pressDialogButton(2);
    game().wait(0.6);
    settleOptions();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer()->passNum, 80);
    // Pass 80 starts at row 79 × 5 = 395, so this is the first question of the last pass again.
    EXPECT_EQ(currentRow(), 395);
    EXPECT_EQ(layer()->falseCount, 0);
}

TEST_F(QuizTest, NextStartsTheFollowingPassAfreshAndPlayAgainTheSame) {
    g_userData.ddrlPassNum = 5;
    GameLayer* quiz = startPass(5);
    answerWrong();
    answerRightAndContinue(5);
    ASSERT_NE(dialog(), nullptr);
    pressDialogButton(1);
    game().wait(0.6);
    settleOptions();
    // Play again deals the pass anew on the same layer, so whatever the old round left, such as
    // the wrong count and its marks, has to be cleared by hand.
    EXPECT_EQ(layer(), quiz);
    EXPECT_EQ(quiz->passNum, 5);
    // Pass 5 starts at row 4 × 5 = 20, and pass 6 below at row 25.
    EXPECT_EQ(currentRow(), 20);
    EXPECT_EQ(quiz->falseCount, 0);
    EXPECT_EQ(quiz->getChildByTag(GameLayer::kQuizFirstFalseMarkTag), nullptr);

    answerRightAndContinue(5);
    pressDialogButton(2);
    game().wait(0.6);
    settleOptions();
    EXPECT_EQ(quiz->passNum, 6);
    EXPECT_EQ(currentRow(), 25);
    EXPECT_TRUE(quiz->bCanAnswer);
}

TEST_F(QuizTest, ASecondTapOnNextDuringTheSlideOutDoesNothing) {
    g_userData.ddrlPassNum = 2;
    GameLayer* quiz = startPass(1);
    answerRightAndContinue(5);
    ASSERT_NE(dialog(), nullptr);
    game().wait(2.6);
    game().tap(dialogButton(2)->worldAnchorPosition());
    // Comes while the dialog is still sliding out. If it counted, the layer would go on to pass 3
    // instead of 2.
    game().tap(dialogButton(2)->worldAnchorPosition());
    game().wait(0.6);
    settleOptions();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(quiz->passNum, 2);
    EXPECT_EQ(currentRow(), 5);
    EXPECT_EQ(g_userData.ddrlPassNum, 2);
    // Asked directly, the layer still deals no locked pass.
    answerRightAndContinue(5);
    EXPECT_EQ(g_userData.ddrlPassNum, 3);
    // Progress is 3 now, so the first call moves on from pass 2 to 3 and the second finds pass 4
    // locked and stays.
    quiz->nextPass();
    quiz->nextPass();
    game().wait(0.6);
    EXPECT_EQ(quiz->passNum, 3);
}

TEST_F(QuizTest, AButtonPressedBeforeTheSlideInEndsLeavesNoRatingPromptOverTheNextPass) {
    // The seed whose first number leaves 1 on division by 8: the dialog will ask for a rating.
    long seed = 0;
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 8 == 1) break;
    }
    for (int button : {2, 1}) {
        SCOPED_TRACE(button == 2 ? "next" : "play again");
        g_userData.bGoodMark = false;
        g_userData.ddrlPassNum = 6;
        GameLayer* quiz = startPass(5);
        answerRightAndContinue(4);
        answerRight();
        // Seeded again right before the dialog opens, because playing the pass may have drawn
        // numbers of its own and the dialog has to get the first one of this seed.
        srand48(seed);
        pressContinue(false);
        ASSERT_NE(dialog(), nullptr);
        // The buttons are all but in place; the slide-in ends 0.3 s later.
        game().wait(2.2);
        game().tap(dialogButton(button)->worldAnchorPosition());
        // Runs past the moment at which the slide-in would have ended, when a prompt left waiting
        // would appear over the new pass.
        game().wait(0.8);
        ASSERT_EQ(dialog(), nullptr);
        EXPECT_EQ(quiz->passNum, button == 2 ? 6 : 5);
        EXPECT_EQ(quiz->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
        EXPECT_EQ(game().findByClass("SimpleDlgLayer"), nullptr);
        settleOptions();
        answerRight();
        // The lock after a right answer shows that the tap reached the option and was not caught
        // by something lying above it.
        EXPECT_FALSE(quiz->bCanAnswer) << "the new pass takes the player's answer";
    }
}

TEST_F(QuizTest, BackButtonAndBackKeyReturnToTheQuizMap) {
    for (bool useKey : {false, true}) {
        GameLayer* quiz = startPass(1);
        if (useKey) {
            game().keyBack();
        } else {
            game().tap(
                quiz->getChildByTag(GameLayer::kCtrlMenuTag)->children()[0]->worldAnchorPosition());
        }
        // Button and key take the same way: one click sound, then a fade to the map.
        EXPECT_EQ(effects(), std::vector<std::string>{"btn_click.mp3"});
        ASSERT_NE(engine::Director::get().transition(), nullptr);
        EXPECT_EQ(engine::Director::get().transition()->kind, engine::TransitionKind::Fade);
        game().waitForFade();
        ASSERT_NE(map(), nullptr) << (useKey ? "key" : "button");
        EXPECT_EQ(map()->mode, 3);
    }
}

TEST_F(QuizTest, ReturnOnTheFinishDialogGoesToTheQuizMapSilently) {
    startPass(1);
    answerRightAndContinue(5);
    ASSERT_NE(dialog(), nullptr);
    game().wait(2.6);
    effects();
    game().tap(dialogButton(0)->worldAnchorPosition());
    // No click here, unlike the back button of the layer.
    EXPECT_TRUE(effects().empty());
    game().waitForFade();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->mode, 3);
}

TEST_F(QuizTest, AnOptionStillFlyingInAnswersWhereItIsNow) {
    // The second argument keeps startPass from waiting until the options have settled.
    GameLayer* quiz = startPass(1, false);
    game().wait(1.0);
    MyOptionItem* first = option(0);
    // Options come up from below, so the first one is still short of its resting height of 500.
    ASSERT_LT(first->positionY(), 480) << "the option should still be on its way";
    const engine::Vec2 now = first->worldAnchorPosition();

    // Where it will land, it is not yet.
    game().tap({360, 500});
    EXPECT_EQ(first->answerState, 0);
    EXPECT_EQ(quiz->falseCount, 0);
    EXPECT_TRUE(effects().empty());

    game().tap(now);
    // Whether the first option is right or wrong depends on the question, so any state but 0 will
    // do, together with exactly one sound.
    EXPECT_NE(first->answerState, 0);
    EXPECT_EQ(effects().size(), 1u);
}

}  // namespace
