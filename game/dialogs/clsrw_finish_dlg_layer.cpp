/*
 * Shows the result of a solved riddle on a panel that slides up over the play screen. init hangs
 * the texts, the points and the buttons on the panel before it moves the panel, so all of them
 * travel together. Touches go to the button row, whose callbacks either leave for the riddle map
 * or ask the play layer, through g_clsrw_mainlayer, to repeat or go on. The dialog's music is
 * started in onEnter and stopped in onExit.
 */
#include "game/dialogs/clsrw_finish_dlg_layer.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/dialogs/finish_dlg_parts.h"
#include "game/dialogs/w_scroll_label.h"
#include "game/modes/riddle/clsrw_game_layer.h"

using engine::Vec2;

namespace {

constexpr engine::Color4 kDimColor{56, 56, 56, 200};
constexpr engine::Color3 kExplainColor{50, 50, 50};
// After the last riddle there is no next one.
constexpr int kLastRiddleWithNext = 161;

}  // namespace

clsrw_FinishDlgLayer::clsrw_FinishDlgLayer(CLSRW_FINISH_DLG_PARA dlgPara)
    : engine::ColorLayer(kDimColor), para(std::move(dlgPara)) {}

clsrw_FinishDlgLayer::~clsrw_FinishDlgLayer() = default;

bool clsrw_FinishDlgLayer::init() {
    setFillColor(kDimColor);
    const engine::Size win = engine::Director::get().winSize();
    auto bg = engine::Sprite::create("clsrw/finish_bg.png");
    // Starts below the screen; the move at the end of init brings it to y 638.
    bg->setPosition(win.width * 0.5f, -450);
    addChild(bg, 111);
    background_ = bg.get();

    auto heading = engine::Label::create(para.answerText, "Arial", 32);
    heading->setColor(engine::colors::black);
    heading->setPosition(360, 1060);
    bg->addChild(heading);

    // The box colour has alpha 0, so the panel's picture shows behind the text. If no label comes
    // back, the dialog is still built, just without the explanation.
    auto explanation = wScrollLabel::createScrollLabel(
        engine::Size{670, 680}, engine::Color4{255, 255, 255, 0}, para.explainText, "Arial", 28);
    if (explanation) {
        explanation->setTextColor(kExplainColor);
        explanation->setPosition(26, 300);
        bg->addChild(explanation);
    }

    auto coin = engine::Sprite::create("gold_bg.png");
    coin->setPosition(60, 250);
    bg->addChild(coin);
    // The text starts at x 110, so a label 40 wide is centred at 130 and a longer number grows to
    // the right, away from the coin.
    auto points = engine::Label::create("+ " + std::to_string(para.goldNum), "Arial", 30);
    points->setColor(engine::colors::black);
    // Its left edge 50 points right of the coin's centre.
    points->setPosition(coin->positionX() + 50 + points->contentSize().width / 2, 250);
    bg->addChild(points);

    // The callbacks capture this, so they must not outlive the dialog. Riddle 161 still offers
    // next, riddle 162 does not.
    g_addFinishDlgButtons(bg.get(), buttons_, {bg->contentSize().width * 0.7f, 230},
                          {[this](engine::MenuItem* sender) { jumpToSelPage(sender); },
                           [this](engine::MenuItem* sender) { reGame(sender); },
                           [this](engine::MenuItem* sender) { nextGame(sender); },
                           para.passNum <= kLastRiddleWithNext});

    // showADS waits until the 0.4 second slide is over. Its callback captures nothing, so it does
    // not depend on the dialog's state.
    bg->runAction(
        engine::Sequence::create({engine::EaseExponentialOut::create(
                                      engine::MoveTo::create(0.4f, Vec2{win.width * 0.5f, 638})),
                                  engine::CallBack::create([] { clsrw_GameLayer::showADS(); })}));

    setTouchEnabled(true, true);
    return true;
}

void clsrw_FinishDlgLayer::onEnter() {
    engine::ColorLayer::onEnter();
    g_playFinishDlgMusic();
}

void clsrw_FinishDlgLayer::onExit() {
    g_stopFinishDlgMusic();
    engine::ColorLayer::onExit();
}

// Returns true whether or not a button was hit, because the dialog is modal.
bool clsrw_FinishDlgLayer::onTouchBegan(engine::Touch& touch) {
    buttons_.began(touch);
    return true;
}

void clsrw_FinishDlgLayer::onTouchMoved(engine::Touch& touch) {
    buttons_.moved(touch);
}

void clsrw_FinishDlgLayer::onTouchEnded(engine::Touch& touch) {
    buttons_.ended(touch);
}

void clsrw_FinishDlgLayer::onTouchCancelled(engine::Touch& touch) {
    onTouchEnded(touch);
}

void clsrw_FinishDlgLayer::jumpToSelPage(engine::MenuItem*) {
    g_fadeToScene(g_createLevelMapScene(clsrw_GameLayer::kRiddleMapMode));
}

// Does nothing when no play layer is registered. The dialog does not remove itself here; it only
// calls the play layer.
void clsrw_FinishDlgLayer::reGame(engine::MenuItem*) {
    if (g_clsrw_mainlayer) g_clsrw_mainlayer->renewPass();
}

void clsrw_FinishDlgLayer::nextGame(engine::MenuItem* sender) {
    if (g_clsrw_mainlayer) g_clsrw_mainlayer->nextPass(sender);
}
