// The quiz pass of the play layer (grade 100).
//
// TO BE COMPLETED with the quiz: this first version only keeps the play layer whole for a quiz
// pass (its top bar, the dialog openers and the way back); the question, the options, the
// answers and the marks are still to be built here.
#include "game/app/globals.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/modes/poem/game_layer.h"

void GameLayer::createQuestionTiMu() {
    // To be completed: createQuestion and createOptions.
    updateLabels();
    createCtrlBtns();
}

void GameLayer::createQuestion() {
    // To be completed.
    question.parseTiMu(PassPara{grade, passNum}, questionIndex);
}

void GameLayer::createOptions() {
    // To be completed.
}

void GameLayer::answerIsTrue() {
    // To be completed: the continue button and the review.
    bCanAnswer = false;
}

void GameLayer::answerIsFalse() {
    falseCount += 1;
    showFalseAnimation();
    if (falseCount >= 3) showGameOverDlgForQuestionPass();
}

void GameLayer::showFalseAnimation() {
    // To be completed: the wrong-answer mark.
}

void GameLayer::continueQuestion(engine::MenuItem*) {
    if (questionIndex >= 4) {
        showFinishDlgForQuestionPass();
        return;
    }
    // To be completed: the next question.
}

void GameLayer::showFinishDlgForQuestionPass() {
    g_playSound("finish.mp3");
    if (getChildByTag(kFinishDlgTag)) return;
    auto dlg =
        engine::make<FinishDlgLayer>(FINISH_DLG_PARA_QU{grade, passNum, falseCount, false}, true);
    dlg->init();
    addChild(dlg, 666, kFinishDlgTag);
}

void GameLayer::showGameOverDlgForQuestionPass() {
    g_playSound("gameover.mp3");
    if (getChildByTag(kFinishDlgTag)) return;
    auto dlg =
        engine::make<FinishDlgLayer>(FINISH_DLG_PARA_QU{grade, passNum, falseCount, true}, true);
    dlg->init();
    addChild(dlg, 666, kFinishDlgTag);
}
