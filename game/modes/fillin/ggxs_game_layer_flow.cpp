// A fill-in pass from the first tap to its end: the answer built from tapped tiles, its check,
// the timer, and the hand-over to the finish dialog.
#include <algorithm>

#include "engine/action/actions.h"
#include "engine/core/ref.h"
#include "engine/scene/progress_timer.h"
#include "game/app/globals.h"
#include "game/dialogs/ggxs_finish_dlg_layer.h"
#include "game/modes/fillin/ggxs_box.h"
#include "game/modes/fillin/ggxs_game_layer.h"

namespace {
// A wrong answer stays on show this long before its tiles are let go.
constexpr float kWrongAnswerPause = 0.3f;
}  // namespace

void ggxs_GameLayer::addToSelectedSeqArr(ggxs_Box* box, bool) {
    addOptKong(box->zi, static_cast<int>(selectedSeqArr.size()));
    selectedSeqArr.emplace_back(box);
    g_playSound("click.mp3");
    if (static_cast<int>(selectedSeqArr.size()) != answerLength()) return;

    if (checkResult() == 1) {
        showFinishDlg();
        g_playSound("upgrade.mp3");
        selectedSeqArr.clear();
        return;
    }
    // Until the wrong answer is let go, taps are heard but select nothing, so that no tile
    // and no slot is left over when it is.
    bCanPlay = false;
    auto release =
        engine::Sequence::create({engine::Delay::create(kWrongAnswerPause),
                                  engine::CallBack::create([this] { handleFalseSelected(); })});
    release->setTag(kReleaseActionTag);
    runAction(release);
}

void ggxs_GameLayer::removeFromSelectedSeqArr(ggxs_Box* box) {
    std::erase_if(selectedSeqArr, [box](const engine::Ref<ggxs_Box>& b) { return b.get() == box; });
    removeOptKongs();
    for (std::size_t i = 0; i < selectedSeqArr.size(); ++i)
        addOptKong(selectedSeqArr[i]->zi, static_cast<int>(i));
}

int ggxs_GameLayer::checkResult() {
    std::string spelt;
    for (const auto& box : selectedSeqArr) spelt += box->zi;
    return spelt == poemRow.answer ? 1 : -1;
}

void ggxs_GameLayer::handleFalseSelected() {
    for (const auto& box : selectedSeqArr) box->setSelectedState(false, true);
    removeOptKongs();
    selectedSeqArr.clear();
    // The time may have run out meanwhile.
    bCanPlay = isPassRunning();
}

void ggxs_GameLayer::updateTime(float) {
    useTime += 1;
    if (auto* bar = dynamic_cast<engine::ProgressTimer*>(getChildByTag(kProgressTag))) {
        bar->setPercentage(static_cast<float>(kTimeLimit - useTime) /
                           static_cast<float>(kTimeLimit) * 100.0f);
    }
    if (useTime > kTimeLimit - 1) showGameOver();
}

void ggxs_GameLayer::showFinishDlg() {
    unschedule(kTimerKey);
    bCanPlay = false;
    g_playSound("finish.mp3");
    if (getChildByTag(kFinishDlgTag)) return;

    UserData& user = g_userData;
    if (passNum >= user.ggxsPassNum) user.ggxsPassNum = passNum + 1;
    if (user.ggxsPassNum > kLastPass) user.ggxsPassNum = kLastPass;

    GGXS_FINISH_DLG_PARA para;
    para.poemRow = poemRow;
    para.poemRow.question.clear();
    para.grade = grade;
    para.passNum = passNum;
    para.bGameOver = 0;
    para.totalTime = kTimeLimit;
    para.leftTime = kTimeLimit - useTime;
    openFinishDlg(para);
}

void ggxs_GameLayer::showGameOver() {
    unschedule(kTimerKey);
    bCanPlay = false;
    g_playSound("gameover.mp3");
    if (getChildByTag(kFinishDlgTag)) return;

    GGXS_FINISH_DLG_PARA para;
    para.grade = grade;
    para.passNum = passNum;
    para.bGameOver = 1;
    para.totalTime = kTimeLimit;
    para.leftTime = 0;
    openFinishDlg(para);
}

void ggxs_GameLayer::openFinishDlg(const GGXS_FINISH_DLG_PARA& para) {
    auto dlg = engine::make<ggxs_FinishDlgLayer>(para, false);
    dlg->init();
    addChild(dlg, 666, kFinishDlgTag);
}
