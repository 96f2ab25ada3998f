/*
 * Builds a self-removing message box out of sprites and hands its whole life to one action
 * sequence. The layer owns the box once it is added.
 */
#include "game/dialogs/normal_tip_box.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"

engine::Sprite* g_showNormalTipBox(engine::Node* layer, const std::string& picture, float y,
                                   bool withRateButton, std::function<void()> afterReward) {
    const engine::Size win = engine::Director::get().winSize();
    auto box = engine::Sprite::create("tip_bg.png");
    box->setPosition(win.width / 2, y);
    layer->addChild(box, 10);

    auto message = engine::Sprite::create(picture);
    message->setPosition(360, 50);
    box->addChild(message, 2);

    if (withRateButton) {
        auto rate = engine::MenuItemImage::create(
            g_resdir + "mark_btn1.png", g_resdir + "mark_btn2.png",
            [afterReward = std::move(afterReward)](engine::MenuItem* sender) {
                // The reward is handled before the callback, so a layer that redraws its score
                // there reads the new total.
                GameLayer::marketClick(sender);
                if (afterReward) afterReward();
            });
        rate->setPosition(630, 50);
        auto menu = engine::Menu::create({rate});
        menu->setPosition(0, 0);
        box->addChild(menu, 1);
    }

    box->setScale(0.2f);
    // The steps run one after another: 0.8 s growing, 1 s still, 1.5 s rising and 2.5 s at the
    // top, so the box removes itself after about 5.8 s. The returned pointer does not keep it
    // alive beyond that.
    box->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.8f, 1.0f), engine::Delay::create(1.0f),
                                  engine::MoveTo::create(1.5f, engine::Vec2{360, 1230}),
                                  engine::Delay::create(2.5f), engine::RemoveSelf::create()}));
    return box.get();
}
