// The head-up display, the paid tips, messages, praise, and the openers of the end dialogs.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/score_label.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/dialogs/normal_tip_box.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/dialogs/w_scroll_label.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"

using engine::Vec2;

namespace {

constexpr int kTitleTipCost = 1;
constexpr int kMeanTipCost = 2;
constexpr int kSearchTipCost = 2;
// The size the title tip goes down to before it lets a long title wrap.
constexpr float kSmallestTitleSize = 28;
// Room between the title tip's text and the tiles of the board's top row.
constexpr float kTitleClearance = 2;
constexpr engine::Color3 kMeaningTextColor{244, 245, 207};
constexpr float kScoreGapAfterCoin = 4;

std::string decimal(int value) {
    return std::to_string(value);
}

// Where the tiles of the board's top row end at the top (in their cells, wherever a drop-in
// or a swap has them now), or 0 for an empty board.
float boardTop(const QiPan& board, const std::vector<Box*>& tiles) {
    float top = 0;
    for (const Box* tile : tiles)
        top = std::max(
            top, board.getPosByIndex(tile->col, tile->row).y + tile->contentSize().height * 0.5f);
    return top;
}

}  // namespace

void GameLayer::updateLabels() {
    removeChildByTag(kGoldIconTag);
    auto gold = engine::Sprite::createWithFrameName("gold.png");
    gold->setPosition(420, 1245);
    addChild(gold, 0, kGoldIconTag);

    removeChildByTag(kScoreLabelTag);
    auto score = engine::Label::create(decimal(g_userData.allScore), "Arial", 28);
    if (bIsPoemQuestionByPassNum()) {
        score->setColor(engine::colors::black);
        score->setPosition(490, 1245);
    } else {
        score->setColor(engine::colors::yellow);
        score->setPosition(470, 1245);
    }
    g_keepScoreClearOfCoin(*score, gold->boundingBox().maxX(), kScoreGapAfterCoin);
    addChild(score, 0, kScoreLabelTag);

    removeChildByTag(kStepCaptionTag);
    removeChildByTag(kStepLabelTag);
    if (bIsPoemQuestionByPassNum()) return;

    auto caption = engine::Sprite::create(g_resdir + "bushu_txt.png");
    caption->setPosition(225, 1245);
    addChild(caption, 0, kStepCaptionTag);

    char steps[32];
    std::snprintf(steps, sizeof steps, "%d/%d", leftStep, qipan.stepNum);
    auto stepLabel = engine::Label::create(steps, "Arial", 28);
    stepLabel->setColor(engine::colors::yellow);
    stepLabel->setPosition(320, 1245);
    addChild(stepLabel, 0, kStepLabelTag);
}

engine::Sprite* GameLayer::showNormalTip2(const std::string& picture, bool withRating) {
    return g_showNormalTipBox(this, picture, 820, withRating, [this] { updateLabels(); });
}

void GameLayer::marketClick(engine::MenuItem*) {
    g_marketClick();
    g_userData.allScore += 50;
    g_saveUserScore();
}

void GameLayer::showFengShuChange(int delta, Vec2 position) {
    auto label = engine::Label::create(decimal(delta), "Arial", 32);
    label->setColor(engine::colors::yellow);
    label->setPosition(position);
    addChild(label, 1000);
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(1.5f, Vec2{0, 100}), engine::RemoveSelf::create()}));
}

void GameLayer::refuseTip() {
    g_playSound("alert.mp3");
    showNormalTip2(g_resdir + "tip_noScore.png", true);
}

bool GameLayer::payForTip(int cost, engine::MenuItem* button, bool saveBeforeShowing) {
    if (g_userData.allScore < cost) {
        refuseTip();
        return false;
    }
    showADS();
    g_playSound("money.mp3");
    g_userData.allScore -= cost;
    const Vec2 at = button ? button->position() : Vec2{};
    if (saveBeforeShowing) {
        g_saveUserScore();
        showFengShuChange(-cost, at);
    } else {
        showFengShuChange(-cost, at);
        g_saveUserScore();
    }
    updateLabels();
    return true;
}

void GameLayer::titleTip(engine::MenuItem* sender) {
    if (bTitleTipUsed) return;
    bTitleTipUsed = true;
    if (!payForTip(kTitleTipCost, sender, false)) return;

    removeChildByTag(kTitleTipTag);
    std::string text = shici.title;
    if (!shici.author.empty()) text += "      " + shici.author;
    auto label =
        engine::Label::create(text, "Arial", 36, engine::Size{661.5f, 120},
                              engine::HorizontalAlign::Center, engine::VerticalAlign::Center);
    // A title too long for one line would break inside the author's name and push its end
    // onto the board's top row; it is set a little smaller instead.
    while (label->layout().lines.size() > 1 && label->fontSize() > kSmallestTitleSize)
        label->setFontSize(label->fontSize() - 1);
    label->setColor(engine::colors::black);
    // A board of seven lines stands higher than the place kept for the title of a long poem:
    // the title goes up just clear of its top row rather than over it.
    const float y =
        std::max(shici.lineNum <= 5 ? 750.0f : 780.0f,
                 boardTop(qipan, allBoxes) + label->fontSize() * 0.5f + kTitleClearance);
    label->setPosition(-360, y);
    addChild(label, 2, kTitleTipTag);
    label->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(1.0f, {720, 0})));
}

void GameLayer::meanTip(engine::MenuItem* sender) {
    if (bMeanTipUsed) return;
    bMeanTipUsed = true;
    if (!payForTip(kMeanTipCost, sender, true)) return;

    removeChildByTag(kHintOrMeaningTag);
    auto panel = engine::Sprite::createWithFrameName("mean_bg.png");
    panel->setPosition(-360, 1120);
    addChild(panel, 0, kHintOrMeaningTag);
    auto text =
        wScrollLabel::createScrollLabel(engine::Size{700, 280}, engine::Color4{255, 255, 255, 0},
                                        ywText + "\n" + shici.explain, "Arial", 28);
    if (text) {
        text->setTextColor(kMeaningTextColor);
        text->setPosition(20, 20);
        panel->addChild(text, 23333);
    }
    panel->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(1.0f, {720, 0})));
}

void GameLayer::searchTip(engine::MenuItem* sender) {
    if (bBusy) return;
    if (!firstSel) {
        showNormalTip2(g_resdir + "sel_first_tip.png", false);
        return;
    }
    if (g_userData.allScore < kSearchTipCost) {
        refuseTip();
        return;
    }
    // Nothing is sold when no tile can be brought into the selected cell.
    if (!findRightTileFor(firstSel->col, firstSel->row)) return;
    payForTip(kSearchTipCost, sender, false);
    findOkZiHavaAni(firstSel->col, firstSel->row);
}

void GameLayer::showBiaoYang() {
    if (biaoYangCount % 8 == 1 && !chatList.empty()) {
        removeChildByTag(kPraiseTag);
        const std::string& line = chatList[static_cast<std::size_t>(lrand48()) % chatList.size()];
        const engine::Size win = engine::Director::get().winSize();
        auto box = engine::Sprite::create("tip_bg.png");
        box->setPosition(win.width / 2, 820);
        box->setScale(0.5f);
        addChild(box, 10, kPraiseTag);
        auto label =
            engine::Label::create(line, "Arial", 28, engine::Size{660, 80},
                                  engine::HorizontalAlign::Left, engine::VerticalAlign::Center);
        label->setColor(engine::colors::yellow);
        label->setPosition(box->contentSize().width / 2, box->contentSize().height / 2);
        box->addChild(label);
        box->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(1.4f, 1.0f), engine::Delay::create(2.5f),
             engine::MoveTo::create(1.5f, Vec2{360, 1230}), engine::Delay::create(2.5f),
             engine::RemoveSelf::create()}));
    }
    biaoYangCount += 1;
}

void GameLayer::showADS() {
    if (adsCallCount % 5 == 2) g_sendHostMessage(0);
    adsCallCount += 1;
}

void GameLayer::showFinishDlg() {
    g_playSound("finish.mp3");
    openPoemFinishDlg(false);
}

void GameLayer::showGameOverDlg() {
    g_playSound("gameover.mp3");
    openPoemFinishDlg(true);
}

void GameLayer::openPoemFinishDlg(bool lost) {
    if (getChildByTag(kFinishDlgTag)) return;
    FINISH_DLG_PARA para;
    para.poemRow = shici.poemRow;
    para.grade = grade;
    para.passNum = passNum;
    para.bGameOver = lost ? 1 : 0;
    // A lost pass's move figures are not shown.
    para.totalStep = lost ? 0 : qipan.stepNum;
    para.leftStep = lost ? 0 : leftStep;
    para.falseBoxNum = getFalseBoxNum();
    auto dlg = engine::make<FinishDlgLayer>(para, false);
    dlg->init();
    addChild(dlg, 666, kFinishDlgTag);
}

int GameLayer::getFalseBoxNum() {
    // Counted without the effects of an in-place test: the board was checked just before, and
    // an opener must not set off sounds or a sweep of its own.
    int inPlace = 0;
    for (Box* box : allBoxes) {
        if (box->state == BOX_STATE_OK || box->getType() == BOX_TYPE_BIAODIAN ||
            qipan.answerAt(box->col, box->row) == box->zi) {
            ++inPlace;
        }
    }
    return static_cast<int>(allBoxes.size()) - inPlace;
}

void GameLayer::showGoodMarkDlg() {
    if (getChildByTag(kGoodMarkDlgTag)) return;
    // The finish dialog asks once it has slid in; a player who pressed play again or next
    // before that has left it, and the prompt would cover the pass being dealt.
    if (engine::Node* dlg = getChildByTag(kFinishDlgTag);
        dlg && dlg->getActionByTag(kSlideOutActionTag)) {
        return;
    }
    addChild(SimpleDlgLayer::create(), 666, kGoodMarkDlgTag);
}
