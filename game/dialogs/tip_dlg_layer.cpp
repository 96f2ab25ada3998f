/*
 * Shows a run of numbered help pictures one at a time, from firstPic to lastPic. Each finished
 * touch advances curPic and either swaps the picture or hands control to the play layer through
 * g_mainlayer.
 */
#include "game/dialogs/tip_dlg_layer.h"

#include <cstdio>

#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"

TipDlgLayer::TipDlgLayer(int first, int last)
    : engine::ColorLayer({56, 56, 56, 200}), firstPic(first), lastPic(last), curPic(first) {}

TipDlgLayer::~TipDlgLayer() = default;

engine::Ref<TipDlgLayer> TipDlgLayer::create(int first, int last) {
    auto dlg = engine::make<TipDlgLayer>(first, last);
    dlg->init();
    return dlg;
}

bool TipDlgLayer::init() {
    setFillColor({56, 56, 56, 200});
    curPic = firstPic;
    updateDlgPic(curPic);
    setTouchEnabled(true, true);
    return true;
}

void TipDlgLayer::onExit() {
    engine::ColorLayer::onExit();
}

void TipDlgLayer::updateDlgPic(int n) {
    // The old page goes first, together with the hint attached to it, so pages do not pile up
    // under one tag.
    removeChildByTag(kPictureTag);
    char name[32];
    std::snprintf(name, sizeof name, "h%d.jpg", n);
    auto picture = engine::Sprite::create(g_resdir + name);
    picture->setPosition(360, 640);
    addChild(picture, 0, kPictureTag);
    auto hint = engine::Sprite::create(g_resdir + "helpTip_btn.png");
    hint->setPosition(640, 90);
    picture->addChild(hint);
}

void TipDlgLayer::continueGame() {
    // The play layer starts the pass once the pages are gone; keep this alive until then.
    engine::Ref<TipDlgLayer> self(this);
    removeFromParent();
    if (g_mainlayer) g_mainlayer->internalNextPass();
}

bool TipDlgLayer::onTouchBegan(engine::Touch&) {
    return true;
}

void TipDlgLayer::onTouchMoved(engine::Touch&) {}

void TipDlgLayer::onTouchEnded(engine::Touch&) {
    // The page on screen decides, not the advanced counter. With pages 1 to 3, two taps show 2 and
    // 3, and the third starts the pass with curPic at 4. If first and last are equal, the first
    // tap starts it.
    const int shown = curPic;
    curPic = shown + 1;
    if (shown < lastPic) {
        updateDlgPic(shown + 1);
    } else {
        continueGame();
    }
}

void TipDlgLayer::onTouchCancelled(engine::Touch&) {}
