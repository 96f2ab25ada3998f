// The two paid tips of a fill-in pass, the message box, and the openers that the finish dialog
// calls once it has slid in.
#include <string>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "game/app/globals.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/dialogs/normal_tip_box.h"
#include "game/modes/fillin/ggxs_game_layer.h"

using engine::Vec2;

namespace {

constexpr float kTipBoxY = 920;
constexpr float kTipTextWidth = 661.5f;
constexpr float kTipTextHeight = 120;

// A tip text that slides in from the left edge and comes to rest in the middle.
void addSlidingTipText(engine::Node* layer, const std::string& text, float size, float y, int tag) {
    layer->removeChildByTag(tag);
    auto label =
        engine::Label::create(text, "Arial", size, engine::Size{kTipTextWidth, kTipTextHeight},
                              engine::HorizontalAlign::Center, engine::VerticalAlign::Center);
    label->setColor(engine::colors::black);
    label->setPosition(-360, y);
    layer->addChild(label, 2, tag);
    label->runAction(
        engine::EaseExponentialOut::create(engine::MoveBy::create(1.0f, Vec2{720, 0})));
}

}  // namespace

bool ggxs_GameLayer::payForTip(int& useCount) {
    // An empty pass has nothing to tell.
    if (!hasRow_) return false;
    if (g_userData.allScore < kTipCost) {
        g_playSound("alert.mp3");
        showNormalTip(g_resdir + "tip_noScore.png", true);
        return false;
    }
    if (useCount % 2 == 1) showADS();
    useCount += 1;

    // The point is taken with the use itself, so that taps quicker than the flying "-1" can
    // neither overdraw the score nor get a tip for free.
    g_userData.allScore -= kTipCost;
    g_ggxs_saveUserData();

    g_playSound("money.mp3");
    removeChildByTag(kScoreFlyTag);
    auto fly = engine::Label::create(std::to_string(-kTipCost), "Arial", 30);
    fly->setColor(engine::colors::black);
    fly->setPosition(200, 320);
    addChild(fly, 0, kScoreFlyTag);
    fly->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.8f, Vec2{0, 70}),
                                  engine::CallBack::create([this] { tipscoreFlyEnd(); })}));
    return true;
}

void ggxs_GameLayer::tipscoreFlyEnd() {
    removeChildByTag(kScoreFlyTag);
    updateLabels();
}

void ggxs_GameLayer::meanTip(engine::MenuItem*) {
    if (payForTip(meanTipUseCount)) displayMeanTip();
}

void ggxs_GameLayer::titleTip(engine::MenuItem*) {
    if (payForTip(titleTipUseCount)) displayTitleTip();
}

void ggxs_GameLayer::displayMeanTip() {
    addSlidingTipText(this, poemRow.explain, 34, 1050, kMeanTipTag);
}

void ggxs_GameLayer::displayTitleTip() {
    std::string text = poemRow.title;
    if (!poemRow.author.empty()) text += "      " + poemRow.author;
    addSlidingTipText(this, text, 40, 1100, kTitleTipTag);
}

void ggxs_GameLayer::showNormalTip(const std::string& picture, bool withRateButton) {
    // The rating reward shows in the score line at once, as in the other modes.
    g_showNormalTipBox(this, picture, kTipBoxY, withRateButton, [this] { updateLabels(); });
}

void ggxs_GameLayer::showADS() {
    g_sendHostMessage(kHostShowAdvertisement);
}

void ggxs_GameLayer::showGoodMarkDlg() {
    // One prompt at a time.
    if (getChildByTag(kGoodMarkDlgTag)) return;
    addChild(SimpleDlgLayer::create(), 666, kGoodMarkDlgTag);
}
