/*
 * Builds a riddle candidate tile and hands it to the play layer when it is tapped or used by a
 * tip; both ways find the layer through riddleLayer and do so only while bCanPlay is set.
 */
#include "game/modes/riddle/clsrw_box.h"

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/riddle/clsrw_game_layer.h"

namespace {
constexpr engine::Color3 kCharColor{108, 51, 101};
}

clsrw_Box::clsrw_Box(const BOX_PARA& para) : Box(para, BOX_TYPE_ZI) {}

bool clsrw_Box::initWithPicName(const char* normal, const char* selected) {
    setNormalImage(engine::Sprite::create(normal));
    setSelectedImage(engine::Sprite::create(selected));
    setCallback([this](engine::MenuItem* sender) { touched(sender); });
    auto label = engine::Label::create(zi, "Arial", 30);
    label->setColor(kCharColor);
    label->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(label, 0, kCharLabelTag);
    return true;
}

clsrw_GameLayer* clsrw_Box::riddleLayer() const {
    engine::Node* menu = parent();
    // The layer is two parents up, past the candidate menu. With no menu, or a menu under some
    // other kind of node, the result is null and a tap does nothing beyond its click.
    return menu ? dynamic_cast<clsrw_GameLayer*>(menu->parent()) : nullptr;
}

void clsrw_Box::touched(engine::MenuItem*) {
    g_playSound("btn_click.mp3");
    clsrw_GameLayer* layer = riddleLayer();
    if (layer && layer->bCanPlay) layer->addToSelectedSeqArr(this, false);
}

void clsrw_Box::tiptouched(engine::MenuItem*) {
    clsrw_GameLayer* layer = riddleLayer();
    if (layer && layer->bCanPlay) layer->addToSelectedSeqArr(this, true);
}
