/*
 * Builds the grade menu of the poem puzzle from the saved stages in g_userData. For each stage,
 * addGradeState makes a tagged item and a progress label, and init then gathers the items into one
 * menu. A tap reaches handleSel, which turns the tag back into a grade and opens that grade's poem
 * list. Grade indexes count from 0 here, while tags and the list screen count from 1.
 */
#include "game/screens/select_pass_layer.h"
#include "game/screens/screen_parts.h"

#include <cstdio>
#include <string>

#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/screens/select_game.h"

engine::Ref<SelectPassLayer> SelectPassLayer::create() {
    auto layer = engine::make<SelectPassLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool SelectPassLayer::init() {
    g_addScreenBackground(this, "abg1.jpg");

    auto title = engine::Sprite::create(g_resdir + "game_title0.png");
    title->setPosition(230, 1210);
    addChild(title);

    // Fills m_items, so it has to run before the menu is created from them.
    for (std::size_t i = 0; i < g_userData.stages.size(); ++i) addGradeState(static_cast<int>(i));
    auto grades = engine::Menu::create(m_items);
    grades->setPosition(0, 0);
    addChild(grades);

    g_addUpButton(this, {kUpX, kUpY}, [this] { mykeyBackClicked(); });

    setKeypadEnabled(true);
    g_playBgMusic("bg.mp3");
    return true;
}

void SelectPassLayer::addGradeState(int i) {
    char normal[32];
    std::snprintf(normal, sizeof normal, "grade%d_btn1.png", i);
    auto item =
        engine::MenuItemImage::create(g_resdir + normal, g_resdir + "grade_btn2.png",
                                      [this](engine::MenuItem* sender) { handleSel(sender); });
    // Index 2 gets tag 1003, which handleSel turns into grade 3.
    item->setTag(kFirstGradeTag + i);
    item->setPosition(gradePosition(i));
    m_items.push_back(item);

    const StageSavaData& stage = g_userData.stages[static_cast<std::size_t>(i)];
    // The playable count includes the poem still to be solved, so the finished ones are one fewer:
    // 5 playable out of 80 shows as 4/80.
    const std::string progress = g_dicText("wcd") + std::to_string(stage.enableQuestionNum - 1) +
                                 "/" + std::to_string(stage.questions.size());
    auto label =
        engine::Label::create(progress, "Arial", 24, engine::Size(0, 0),
                              engine::HorizontalAlign::Center, engine::VerticalAlign::Center);
    label->setColor(engine::colors::black);
    label->setPosition(gradePosition(i) + engine::Vec2(60, -70));
    // The label is a child of the layer, not of the item, and is added before the menu. Its high
    // z-order keeps it in front of the button.
    addChild(label, kProgressLabelZOrder);
}

void SelectPassLayer::handleSel(engine::MenuItem* sender) {
    g_playSound("btn_click.mp3");
    g_fadeToScene(g_createPoemListScene(sender->tag() - 1000));
}

void SelectPassLayer::mykeyBackClicked() {
    g_playSound("btn_click.mp3");
    g_fadeToLayer(SelectGame::create());
}

void SelectPassLayer::keyBackClickedProcess(int keyCode) {
    if (keyCode == engine::keys::kBack) mykeyBackClicked();
}
