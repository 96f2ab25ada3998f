// Filling the slots, the right and wrong displays, the paid tips and the finish dialog.
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/menu_item.h"
#include "game/app/globals.h"
#include "game/dialogs/clsrw_finish_dlg_layer.h"
#include "game/dialogs/normal_tip_box.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/modes/riddle/clsrw_kong_box.h"
#include "game/modes/riddle/riddle_dictionary.h"

using engine::Vec2;

namespace {

constexpr engine::Color3 kWrongColor{255, 0, 0};
constexpr int kLastRiddle = clsrw_dic::kPassCount;

}  // namespace

clsrw_KongBox* clsrw_GameLayer::slotHolding(const clsrw_Box* tile) const {
    for (const auto& slot : kongBoxes)
        if (slot->boundBox() == tile) return slot.get();
    return nullptr;
}

void clsrw_GameLayer::addToSelectedSeqArr(clsrw_Box* tile, bool fromTip) {
    if (!fromTip) {
        clsrw_KongBox* empty = nullptr;
        for (const auto& slot : kongBoxes) {
            if (slot->isEmpty()) {
                empty = slot.get();
                break;
            }
        }
        if (!empty) return;
        empty->bindBox(tile);
    }
    for (const auto& slot : kongBoxes)
        if (slot->isEmpty()) return;
    checkResult(true);
}

int clsrw_GameLayer::checkResult(bool display) {
    if (answerText.empty() || kongBoxes.empty()) return 0;
    std::string spelled;
    for (const auto& slot : kongBoxes) spelled += slot->text;
    const bool right = spelled == answerText;
    if (display) showResult(right);
    return right ? 1 : 0;
}

void clsrw_GameLayer::showResult(bool right) {
    // Until the display ends nothing may change the row: no tile, no tip, no tap on a slot.
    bCanPlay = false;
    // A player who leaves while the right row blinks has still solved the riddle.
    if (right) creditSolvedPass();
    lockKongBoxes();
    std::vector<engine::Ref<engine::Action>> blinks;
    for (const auto& slot : kongBoxes) {
        engine::Label* label = slot->charLabel();
        if (!label || (!right && slot->bTipState)) continue;
        label->setColor(right ? engine::colors::black : kWrongColor);
        blinks.push_back(engine::TargetedAction::create(
            label, right ? engine::Blink::create(1.0f, 3) : engine::Blink::create(2.0f, 5)));
    }
    auto together = engine::make<engine::Spawn>(std::move(blinks));
    auto then = engine::CallBack::create([this, right] {
        if (right) {
            showFinishDlg();
        } else {
            cleanTianKong();
        }
    });
    auto display = engine::Sequence::create({together, then});
    display->setTag(kResultActionTag);
    runAction(display);
}

void clsrw_GameLayer::lockKongBoxes() {
    for (const auto& slot : kongBoxes) slot->bTouchable = false;
}

void clsrw_GameLayer::cleanTianKong() {
    for (const auto& slot : kongBoxes) {
        slot->bTouchable = true;
        if (!slot->bTipState) slot->unbindBox();
    }
    bCanPlay = true;
}

void clsrw_GameLayer::creditSolvedPass() {
    if (bPassCredited) return;
    bPassCredited = true;
    UserData& user = g_userData;
    if (passNum >= user.clsrwPassNum) user.clsrwPassNum = passNum + 1;
    if (user.clsrwPassNum > kLastRiddle) user.clsrwPassNum = kLastRiddle;
    user.allScore += kPassScore;
    g_clsrw_saveUserData();
}

void clsrw_GameLayer::showFinishDlg() {
    creditSolvedPass();
    if (getChildByTag(kFinishDlgTag)) return;
    CLSRW_FINISH_DLG_PARA para;
    para.answerText = answerText;
    para.explainText = clsrw_dic::explain(passNum);
    para.goldNum = kPassScore;
    para.passNum = passNum;
    auto dialog = engine::make<clsrw_FinishDlgLayer>(para);
    dialog->init();
    addChild(dialog, 666, kFinishDlgTag);
}

void clsrw_GameLayer::refuseTip() {
    g_playSound("alert.mp3");
    showNormalTip(g_resdir + "tip_noScore.png", true);
}

void clsrw_GameLayer::payForTip(int cost, engine::Color3 color, void (clsrw_GameLayer::*flyEnd)()) {
    // Paid the moment the tip is given: a second press while the cost is still flying sees
    // the lower score, and leaving the pass meanwhile does not make the tip free.
    g_userData.allScore -= cost;
    g_clsrw_saveUserData();

    g_playSound("money.mp3");
    removeChildByTag(kCostLabelTag);
    auto label = engine::Label::create("-" + std::to_string(cost), "Arial", 30);
    label->setColor(color);
    const Vec2 at = scoreBtn ? scoreBtn->position() : Vec2{};
    label->setPosition(at.x + 20, at.y + 10);
    addChild(label, 0, kCostLabelTag);
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.8f, Vec2{0, 70}),
         engine::CallBack::create([this, flyEnd] { (this->*flyEnd)(); })}));
}

void clsrw_GameLayer::tip(engine::MenuItem*) {
    // Nothing to reveal while a full answer is shown or once the riddle is solved.
    if (!bCanPlay) return;
    showADS();
    if (g_userData.allScore <= 1) {
        refuseTip();
        return;
    }
    std::size_t index = 0;
    while (index < kongBoxes.size() && kongBoxes[index]->bTipState) ++index;
    if (index >= kongBoxes.size() || index >= boxes.size()) return;
    clsrw_KongBox* slot = kongBoxes[index].get();
    clsrw_Box* right = boxes[index].get();
    // The player may have dropped that very tile into another slot: it leaves that slot, so a
    // tile is only ever in one.
    if (clsrw_KongBox* other = slotHolding(right); other && other != slot) other->unbindBox();

    payForTip(kTipCost, engine::colors::yellow, &clsrw_GameLayer::tipscoreFlyEnd);
    slot->setTipState(right);
}

void clsrw_GameLayer::paperTip(engine::MenuItem*) {
    if (g_userData.allScore < kPaperTipCost) {
        refuseTip();
        return;
    }
    if (paperTipIndex > clsrw_dic::kClueCount) return;
    paperTipIndex += 1;
    if (showPaperTip(paperTipIndex) != 1) return;
    payForTip(kPaperTipCost, engine::colors::black, &clsrw_GameLayer::papertipscoreFlyEnd);
}

void clsrw_GameLayer::tipscoreFlyEnd() {
    removeChildByTag(kCostLabelTag);
    updateLabels();
}

void clsrw_GameLayer::papertipscoreFlyEnd() {
    removeChildByTag(kCostLabelTag);
    updateLabels();
}

void clsrw_GameLayer::showShop(engine::MenuItem*) {}

void clsrw_GameLayer::showNormalTip(const std::string& picture, bool withRateButton) {
    g_showNormalTipBox(this, picture, 920, withRateButton, [this] { updateLabels(); });
}

void clsrw_GameLayer::showADS() {
    if (adsCallCount % 5 == 2) g_sendHostMessage(kHostShowAdvertisement);
    adsCallCount += 1;
}
