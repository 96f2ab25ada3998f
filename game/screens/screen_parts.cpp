/*
 * Builds the background and the up button for the navigation screens and attaches each to the
 * screen passed in.
 */
#include "game/screens/screen_parts.h"

#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/sprite.h"

engine::Sprite* g_addScreenBackground(engine::Node* screen, const std::string& picture) {
    const engine::Size win = engine::Director::get().winSize();
    auto background = engine::Sprite::create(picture);
    background->setPosition(win.width / 2, win.height / 2);
    screen->addChild(background, 0);
    // The caller gets a borrowed pointer; the screen's child list keeps the picture alive.
    return background.get();
}

engine::MenuItem* g_addUpButton(engine::Node* screen, engine::Vec2 at,
                                std::function<void()> onTap) {
    auto up = engine::MenuItemImage::create(
        "up1.png", "up2.png", [onTap = std::move(onTap)](engine::MenuItem*) { onTap(); });
    up->setPosition(at);
    auto menu = engine::Menu::create({up});
    // With the menu at the origin, the button's own position is also its place on the screen.
    menu->setPosition(0, 0);
    screen->addChild(menu);
    return up.get();
}
