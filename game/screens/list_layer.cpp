/*
 * Shows the poems of one grade in a scrolling table and starts the pass of a tapped row. init
 * loads the poem data, builds the table with this layer as data source and delegate, reloads it
 * and scrolls towards the newest playable row. The table then calls back for the row count, sizes
 * and cells. Open rows and stars come from g_userData, titles from DBUtil::m_poemTableData. cellAt
 * and cellTouched both go by enableQuestionNum, so a row drawn as locked also ignores taps.
 */
#include "game/screens/list_layer.h"
#include "game/screens/screen_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/data/db_util.h"
#include "game/data/user_data.h"
#include "game/screens/loading_scene.h"
#include "game/screens/select_pass_layer.h"

namespace {

constexpr float kTitleGapBeforeStars = 6;
constexpr float kSmallestTitleSize = 24;

// Grades count from 1 and the vector from 0. A grade outside the saved stages gives null, which
// the callers turn into 0.
const StageSavaData* stageOf(int grade) {
    if (grade < 1 || grade > static_cast<int>(g_userData.stages.size())) return nullptr;
    return &g_userData.stages[static_cast<std::size_t>(grade - 1)];
}

engine::Ref<engine::Label> rowLabel(const std::string& text, engine::Vec2 at) {
    auto label =
        engine::Label::create(text, "Arial", 33, engine::Size{}, engine::HorizontalAlign::Left);
    label->setAnchorPoint({0, 0});
    label->setColor(engine::colors::black);
    label->setPosition(at);
    return label;
}

// A title longer than twelve characters would run under the stars: it is set smaller, at
// the size its width asks for (one font size made, not one for every step down).
void fitTitleBeforeStars(engine::Label& title, float starsLeft) {
    const float room = starsLeft - kTitleGapBeforeStars - title.positionX();
    const float width = title.contentSize().width;
    if (width <= room || room <= 0) return;
    // Scales the size by the room: a title 396 wide at size 33 with 374 of room gives 31.17,
    // floored to 31. Text width need not shrink in exact step with the size, so the loop below
    // takes off what is still too much, down to 24.
    float size = std::max(kSmallestTitleSize, std::floor(title.fontSize() * room / width));
    title.setFontSize(size);
    while (title.contentSize().width > room && size > kSmallestTitleSize) title.setFontSize(--size);
}

}  // namespace

ListLayer::ListLayer(int g) : grade(g) {}

ListLayer::~ListLayer() {
    // A running scroll animation keeps the table alive past this layer; it must not call back.
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

engine::Ref<ListLayer> ListLayer::create(int grade) {
    auto layer = engine::make<ListLayer>(grade);
    layer->init();
    return layer;
}

int ListLayer::enableQuestionNum() const {
    const StageSavaData* stage = stageOf(grade);
    return stage ? stage->enableQuestionNum : 0;
}

int ListLayer::bestStars(int index) const {
    const StageSavaData* stage = stageOf(grade);
    if (!stage || index < 0 || index >= static_cast<int>(stage->questions.size())) return 0;
    return stage->questions[static_cast<std::size_t>(index)].starNum;
}

bool ListLayer::init() {
    // Must come before reloadData, since cellAt takes the titles from the poem table.
    DBUtil::getPoemData(grade);
    g_addScreenBackground(this, "abg1.jpg");

    auto header = engine::Sprite::create("page1.png");
    header->setPosition(360, 1280 - header->contentSize().height / 2);
    addChild(header);

    char titleName[32];
    std::snprintf(titleName, sizeof titleName, "bigTitle%d.png", grade);
    auto title = engine::Sprite::create(g_resdir + titleName);
    title->setPosition(360, 1200);
    addChild(title);

    auto view = engine::TableView::create(this, engine::Size{1080, 1066});
    view->setDirection(engine::ScrollDirection::Vertical);
    view->setDelegate(this);
    view->setPosition(10, 70);
    addChild(view);
    table = view.get();
    view->reloadData();

    g_addUpButton(this, {60, 1209}, [this] { mykeyBackClicked(); });
    setKeypadEnabled(true);

    g_playBgMusic("bg.mp3");
    showCellOfIndex(enableQuestionNum());
    return true;
}

void ListLayer::onKeyReleased(int code) {
    keyBackClickedProcess(code);
}

void ListLayer::keyBackClickedProcess(int keyCode) {
    if (keyCode == engine::keys::kBack) mykeyBackClicked();
}

void ListLayer::mykeyBackClicked() {
    g_playSound("btn_click.mp3");
    g_fadeToLayer(SelectPassLayer::create());
}

void ListLayer::showCellOfIndex(int a) {
    // Below 8 the list stays where reloadData left it.
    if (a < 8 || a > 102 || !table) return;
    int n = 100;
    switch (grade) {
        case 1:
            n = 80;
            break;
        case 2:
            n = 93;
            break;
        case 3:
        case 4:
            n = 101;
            break;
        default:
            break;
    }
    if (grade >= 1 && grade <= 4 && a > n - 1) a = n - 1;
    // In grade 1, a = 30 gives -123 * (80 - 1 - 30) = -6027, while a = 85 is first cut to 79 and
    // gives 0.
    table->setContentOffset({0, -kRowStep * static_cast<float>(n - 1 - a)});
}

int ListLayer::cellCount(engine::TableView&) {
    const StageSavaData* stage = stageOf(grade);
    // The count comes from the save data, not from the poem table, so cellAt checks its title
    // index separately.
    return stage ? static_cast<int>(stage->questions.size()) : 0;
}

engine::Size ListLayer::cellSize(engine::TableView&, int) {
    return {710, 120};
}

engine::Ref<engine::TableViewCell> ListLayer::cellAt(engine::TableView& view, int i) {
    engine::Ref<engine::TableViewCell> cell = view.dequeueCell();
    if (cell) {
        // A reused cell still holds the children of the row it showed before.
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    const int e = enableQuestionNum();
    // With e = 5, rows 0 to 4 are open, row 4 is the current one with its title hidden, and rows
    // from 5 on are locked.
    const bool locked = i >= e;

    auto bg = engine::Sprite::create(locked ? "item_bg_dis.png" : "item_bg.png");
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    cell->addChild(bg, 0, kRowBackgroundTag);

    std::string titleText;
    const auto& rows = DBUtil::m_poemTableData;
    if (i >= 0 && i < static_cast<int>(rows.size()))
        titleText = rows[static_cast<std::size_t>(i)].title;
    if (i == e - 1) titleText = kHiddenTitle;
    auto title = rowLabel(titleText, {120, 42});
    title->setVisible(!locked);
    cell->addChild(title);

    char number[16];
    std::snprintf(number, sizeof number, "%d. ", i + 1);
    cell->addChild(rowLabel(number, {45, 40}));

    char starName[16];
    std::snprintf(starName, sizeof starName, "star%d.png", locked ? 0 : bestStars(i));
    auto stars = engine::Sprite::create(starName);
    stars->setPosition(600, 60);
    cell->addChild(stars);
    // Runs once the stars have their position, because their left edge sets the room for the
    // title.
    fitTitleBeforeStars(*title, stars->boundingBox().minX());
    return cell;
}

void ListLayer::cellTouched(engine::TableView&, engine::TableViewCell& cell) {
    const int i = cell.index();
    if (i < 0 || i >= enableQuestionNum()) return;
    g_playSound("btn_click.mp3");
    // Rows count from 0 and passes from 1, so row 4 starts pass 5. The loading scene copies both
    // fields, so this local may end with the call.
    PassPara para{grade, i + 1};
    engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para));
}

void ListLayer::didScroll(engine::ScrollView& view) {
    if (!view.container()) return;
    // The offset is kept between -room and 0: content 9600 high in a view of 1066 leaves a room of
    // 8534, so y stops at -8534.
    const float y = view.container()->positionY();
    if (y > 0) view.setContentOffset({0, 0});
    const float room = view.container()->contentSize().height - view.viewSize().height;
    if (room < -y)
        view.setContentOffset({0, view.viewSize().height - view.container()->contentSize().height});
}
