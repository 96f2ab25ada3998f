// The quiz pass of the play layer (grade 100): five questions of three options, three lives.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/quiz/my_option_item.h"

using engine::Vec2;

namespace {

constexpr int kOptionCount = 3;
constexpr int kLivesPerPass = 3;
constexpr int kQuizDialogZ = 666;

// Moves a node to `to` in `seconds`, fast at first and settling at the end.
engine::Ref<engine::Action> easeTo(float seconds, Vec2 to) {
    return engine::EaseExponentialOut::create(engine::MoveTo::create(seconds, to));
}

// The finish dialog of a quiz pass, won or lost; one at a time.
void openQuizFinishDlg(GameLayer& layer, bool gameOver) {
    // The tag given to the dialog when it is added below is what this test looks for, so both have
    // to use the same one.
    if (layer.getChildByTag(GameLayer::kFinishDlgTag)) return;
    auto dlg = engine::make<FinishDlgLayer>(
        FINISH_DLG_PARA_QU{layer.grade, layer.passNum, layer.falseCount, gameOver}, true);
    dlg->init();
    layer.addChild(dlg, kQuizDialogZ, GameLayer::kFinishDlgTag);
}

}  // namespace

// Builds everything for the question at questionIndex; continueQuestion calls it again for each
// later one. createQuestion has to run first, because it loads the question whose option text
// createOptions splits.
void GameLayer::createQuestionTiMu() {
    createQuestion();
    createOptions();
    updateLabels();
    // Drops the puzzle's control row; the quiz has none of it.
    createCtrlBtns();

    // This runs once per question, so the menu already under the tag is taken away first;
    // otherwise the back buttons would pile up.
    removeChildByTag(kCtrlMenuTag);
    auto back = engine::MenuItemImage::create(
        "back1.png", "back2.png", [this](engine::MenuItem* sender) { returnUp(sender); });
    back->setPosition(60, 660);
    auto menu = engine::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu, 1, kCtrlMenuTag);
}

void GameLayer::createQuestion() {
    // A row that the content lacks leaves the question empty: the board shows no text.
    question.parseTiMu(PassPara{grade, passNum}, questionIndex);

    removeChildByTag(kQuizQuestionTag);
    const engine::Size win = engine::Director::get().winSize();
    auto board = engine::Sprite::createWithFrameName("qu_bg.png");
    board->setPosition(win.width * 0.5f, 950);
    addChild(board, 0, kQuizQuestionTag);

    const engine::Size bs = board->contentSize();
    auto text =
        engine::Label::create(question.question, "Arial", 26, {bs.width - 80, bs.height - 40},
                              engine::HorizontalAlign::Left, engine::VerticalAlign::Center);
    text->setColor(engine::colors::white);
    // The text starts half a board width left of the board's left edge and slides to its middle:
    // on a board 600 wide, x goes from -300 to 300.
    text->setPosition(-0.5f * bs.width, 0.8f * bs.height);
    board->addChild(text, 2);
    text->runAction(easeTo(0.5f, {0.5f * bs.width, 0.8f * bs.height}));
}

void GameLayer::createOptions() {
    // A pass without this question shows an empty board and no options.
    const bool exists = questionIndex < Question::questionsInPass(passNum);
    std::vector<std::string> texts;
    if (exists) g_splitString(question.option, {"|"}, texts);

    std::vector<engine::Ref<MyOptionItem>> options;
    if (exists) {
        for (int i = 0; i < kOptionCount; ++i) {
            // The option keeps a pointer to the layer's own question, not a copy. continueQuestion
            // removes the options before the next question is loaded into that member, so an
            // option is not judged against a later answer.
            auto option = engine::make<MyOptionItem>(&question, i, kOptionCount);
            // The homes are at y 500, 385 and 270. Each option starts 800 lower, waits 0.5 seconds
            // and then takes 1.5, 2 or 2.5 seconds, so the top one settles first.
            const Vec2 home{360, 500.0f - 115.0f * static_cast<float>(i)};
            // Missing pieces of a short option text show as empty options.
            const std::string piece =
                i < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(i)] : "";
            auto label = engine::Label::create(piece, "Arial", 32);
            const engine::Size os = option->contentSize();
            label->setPosition(os.width / 2, os.height / 2);
            option->addChild(label, 1000);

            option->setPosition(home.x, home.y - 800);
            option->runAction(engine::Sequence::create(
                {engine::Delay::create(0.5f), easeTo(1.5f + 0.5f * static_cast<float>(i), home)}));
            options.push_back(option);
        }
    }

    // One parent for all the options lets continueQuestion remove them with a single tag. It is
    // added even when it stays empty, and its origin at (0, 0) keeps the option positions equal to
    // layer positions.
    auto holder = engine::make<engine::Sprite>();
    holder->setPosition(0, 0);
    addChild(holder, 0, kQuizOptionsTag);
    for (const auto& option : options) holder->addChild(option.get());
}

void GameLayer::answerIsTrue() {
    // Options ignore touches while this is false, so the question cannot be answered again while
    // the review is shown; continueQuestion turns it back on.
    bCanAnswer = false;

    auto next = engine::MenuItemImage::create(
        g_resdir + "continue_btn1.png", g_resdir + "continue_btn2.png",
        [this](engine::MenuItem* sender) { continueQuestion(sender); });
    // The button starts beyond the left edge and moves 720 to the right, coming to rest at x 600.
    next->setPosition(-120, 650);
    next->runAction(engine::MoveBy::create(0.3f, {720, 0}));
    auto menu = engine::Menu::create({next});
    menu->setPosition(0, 0);
    addChild(menu, 0, kQuizContinueTag);

    engine::Node* board = getChildByTag(kQuizQuestionTag);
    // The continue button is already in place by now, so without a board only the review is left
    // out and the pass can still go on.
    if (!board) return;
    board->removeChildByTag(kQuizReviewTag);
    const float y = 0.3f * board->contentSize().height;
    auto review =
        engine::Label::create(dpText + "\n" + question.review, "Arial", 26, {640, 366},
                              engine::HorizontalAlign::Left, engine::VerticalAlign::Center);
    review->setColor({170, 170, 170});
    review->setPosition(-360, y);
    board->addChild(review, 2, kQuizReviewTag);
    review->runAction(easeTo(0.3f, {360, y}));
}

void GameLayer::answerIsFalse() {
    // The count goes up before the mark is drawn, because showFalseAnimation takes the mark's
    // place and tag from it.
    falseCount += 1;
    showFalseAnimation();
    if (falseCount >= kLivesPerPass) showGameOverDlgForQuestionPass();
}

void GameLayer::showFalseAnimation() {
    auto mark = engine::Sprite::createWithFrameName("false.png");
    mark->setScale(4.0f);
    // Wrong answers 1, 2 and 3 put their marks at x 600, 650 and 700, the first of them under
    // kQuizFirstFalseMarkTag itself, so the marks stand side by side and each has its own tag.
    mark->setPosition(550.0f + 50.0f * static_cast<float>(falseCount), 1220);
    addChild(mark, 0, kQuizFirstFalseMarkTag - 1 + falseCount);
    // ScaleBy multiplies the present scale, so the mark shrinks from 4 to 0.4.
    mark->runAction(engine::ScaleBy::create(0.3f, 0.1f));
}

void GameLayer::continueQuestion(engine::MenuItem*) {
    // The last question the content holds ends the pass as the fifth would.
    const int last = std::min(Question::kQuestionsPerPass, Question::questionsInPass(passNum)) - 1;
    // With three questions loaded, last is 2 and the pass ends after the third. With none, last is
    // -1 and the pass ends at once.
    if (questionIndex >= 4 || questionIndex >= last) {
        showFinishDlgForQuestionPass();
        return;
    }
    bCanAnswer = true;
    // The index moves on before the rebuild, which reads it to choose the row. The options and the
    // continue button have to be removed here, since the functions that build them do not clear
    // earlier ones.
    questionIndex += 1;
    for (int tag : {kQuizQuestionTag, kQuizOptionsTag, kQuizContinueTag}) removeChildByTag(tag);
    createQuestionTiMu();
}

void GameLayer::showFinishDlgForQuestionPass() {
    g_playSound("finish.mp3");
    openQuizFinishDlg(*this, false);
}

void GameLayer::showGameOverDlgForQuestionPass() {
    g_playSound("gameover.mp3");
    openQuizFinishDlg(*this, true);
}
