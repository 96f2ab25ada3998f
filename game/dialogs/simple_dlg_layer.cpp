/*
 * Runs the rating prompt as a modal layer: init builds the picture with its two buttons and slides
 * it in, and either button ends by removing the layer. Touches reach the buttons only through
 * buttons_, so ok and cancel cannot both act. Entering and leaving the scene pause and resume the
 * music, whichever button closed the prompt.
 */
#include "game/dialogs/simple_dlg_layer.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/data/user_data.h"

SimpleDlgLayer::SimpleDlgLayer() : engine::ColorLayer({56, 56, 56, 56}) {}

SimpleDlgLayer::~SimpleDlgLayer() = default;

engine::Ref<SimpleDlgLayer> SimpleDlgLayer::create() {
    auto dlg = engine::make<SimpleDlgLayer>();
    dlg->init();
    return dlg;
}

bool SimpleDlgLayer::init() {
    setFillColor({56, 56, 56, 56});
    const engine::Size win = engine::Director::get().winSize();
    auto picture = engine::Sprite::create(g_resdir + "goodmarkDlg.png");
    // The picture starts at height -300, and the move by 800 below brings it to rest at 500.
    picture->setPosition(win.width * 0.5f, 500 - 800);
    addChild(picture);

    auto cancel =
        buttons_.button(g_resdir + "goodmark_cancel.png", g_resdir + "goodmark_cancel.png",
                        [this](engine::MenuItem* sender) { cancelBtn(sender); });
    auto ok = buttons_.button(g_resdir + "goodmark_ok.png", g_resdir + "goodmark_ok.png",
                              [this](engine::MenuItem* sender) { goodMark(sender); });
    auto menu = engine::Menu::create({cancel, ok});
    menu->alignItemsVertically(10);
    menu->setPosition(picture->contentSize().width * 0.5f, 130);
    picture->addChild(menu);
    // Attaching switches off the menu's own listener; without it a tap could reach the buttons
    // both directly and through this layer.
    buttons_.attach(menu.get());

    picture->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.3f, engine::Vec2{0, 800}), engine::Delay::create(0.3f)}));
    setTouchEnabled(true, true);
    return true;
}

void SimpleDlgLayer::onEnter() {
    engine::ColorLayer::onEnter();
    engine::audio().pauseMusic();
}

void SimpleDlgLayer::onExit() {
    // Music the player has turned off must not come back when the prompt closes.
    if (g_bBGMusic) engine::audio().resumeMusic();
    engine::ColorLayer::onExit();
}

bool SimpleDlgLayer::onTouchBegan(engine::Touch& touch) {
    buttons_.began(touch);
    return true;
}

void SimpleDlgLayer::onTouchMoved(engine::Touch& touch) {
    buttons_.moved(touch);
}

void SimpleDlgLayer::onTouchEnded(engine::Touch& touch) {
    buttons_.ended(touch);
}

void SimpleDlgLayer::onTouchCancelled(engine::Touch& touch) {
    onTouchEnded(touch);
}

void SimpleDlgLayer::goodMark(engine::MenuItem*) {
    g_marketClick();
    // The flag is set before it is saved, and it keeps the finish dialog from asking again.
    g_userData.bGoodMark = true;
    g_saveGoodMarkFlag();
    // Removal may drop the last reference to the dialog, so this one keeps it alive until the
    // method returns.
    engine::Ref<SimpleDlgLayer> self(this);
    removeFromParent();
}

void SimpleDlgLayer::cancelBtn(engine::MenuItem*) {
    engine::Ref<SimpleDlgLayer> self(this);
    removeFromParent();
}
