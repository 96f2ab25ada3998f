/*
 * Builds the menu of play modes and sends a tap on to the screen of that mode. init makes the
 * tagged items first and then a single menu out of them. A tap comes back through handleSel, which
 * knows the mode only by the item's tag. Mode types 0 to 3 index kModeIcons and become tags 1001
 * to 1004, so the order of the icon table and the tag constants must change together.
 */
#include "game/screens/select_game.h"
#include "game/screens/screen_parts.h"

#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"

namespace {
struct ModeIcon {
    const char* picture;
    engine::Vec2 at;
};
constexpr ModeIcon kModeIcons[] = {
    {"gameicon_ppl.png", {360, 1030}},
    {"gameicon_ggxs.png", {180, 710}},
    {"gameicon_ddrl.png", {540, 710}},
    {"gameicon_ccgr.png", {180, 330}},
};
}  // namespace

engine::Vec2 SelectGame::modePosition(int type) {
    return kModeIcons[type].at;
}

engine::Ref<SelectGame> SelectGame::create() {
    auto layer = engine::make<SelectGame>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool SelectGame::init() {
    g_addScreenBackground(this, "abg0.jpg");

    // All items must be in m_items before the menu is created from that list.
    for (int type = 0; type < 4; ++type) addGameState(type);
    auto modes = engine::Menu::create(m_items);
    modes->setPosition(0, 0);
    addChild(modes);

    g_addUpButton(this, {kUpX, kUpY}, [this] { mykeyBackClicked(); });

    setKeypadEnabled(true);
    g_playBgMusic("bg.mp3");
    return true;
}

void SelectGame::addGameState(int type) {
    const ModeIcon& icon = kModeIcons[type];
    const std::string picture = g_resdir + icon.picture;
    auto item = engine::MenuItemImage::create(
        picture, picture, [this](engine::MenuItem* sender) { handleSel(sender); });
    item->setTag(kPoemTag + type);
    item->setPosition(icon.at);
    m_items.push_back(item);
}

void SelectGame::handleSel(engine::MenuItem* sender) {
    g_playSound("btn_click.mp3");
    const int tag = sender->tag();
    if (tag == kPoemTag) {
        g_fadeToLayer(SelectPassLayer::create());
    } else if (tag >= kFillInTag && tag <= kRiddleTag) {
        // The level map gets the tag less 1000, not the zero-based type: fill-in is 2, quiz 3 and
        // riddle 4.
        g_fadeToScene(g_createLevelMapScene(tag - 1000));
    }
}

void SelectGame::mykeyBackClicked() {
    g_playSound("btn_click.mp3");
    g_fadeToLayer(StartLayer::create());
}

void SelectGame::keyBackClickedProcess(int keyCode) {
    // Back takes the same path as the up button; other keys do nothing here.
    if (keyCode == engine::keys::kBack) mykeyBackClicked();
}
