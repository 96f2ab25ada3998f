// Set-up of the fill-in play layer, the start of every pass, and the ways on and out of it.
#include "game/modes/fillin/ggxs_game_layer.h"

#include <cstdlib>
#include <cstring>
#include <numeric>

#include "engine/action/actions.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/media/sprite_frame.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/modes/fillin/ggxs_box.h"

using engine::Vec2;

namespace {

// Tiles fall in from above the screen, row by row from the bottom.
constexpr float kDropStartY = 1500;
constexpr float kLowestRowY = 475;
constexpr float kTileSpacing = 150;

// Answer slots: wide ones for up to five characters, narrow ones for more.
constexpr std::size_t kWideSlotMaxBytes = 17;
constexpr float kSlotY = 950;

// Slot tags run from ggxs_GameLayer::kFirstSlotTag; no pass shows more slots than it has
// tiles, and this bounds the tags any content can reach.
constexpr int kSlotTagSpan = 10000;

bool isSlotTag(int tag) {
    return tag >= ggxs_GameLayer::kFirstSlotTag &&
           tag < ggxs_GameLayer::kFirstSlotTag + kSlotTagSpan;
}

}  // namespace

int ggxs_GameLayer::meanTipUseCount = 0;
int ggxs_GameLayer::titleTipUseCount = 0;

ggxs_GameLayer::ggxs_GameLayer(PassPara& para) : grade(para.grade), passNum(para.passNum) {}

ggxs_GameLayer::~ggxs_GameLayer() {
    g_forgetPlayLayer(g_ggxs_mainlayer, this);
}

bool ggxs_GameLayer::init() {
    g_ggxs_mainlayer = this;
    // Keys are taken and none is acted on: the Back key does nothing in this mode.
    setKeypadEnabled(true);
    setTouchEnabled(true);
    initSpriteBatchNode();

    const engine::Size win = engine::Director::get().winSize();
    auto bg = engine::Sprite::create("ggxs/gm_bg.png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);

    auto snow = engine::ParticleSystem::create("xuehua2.plist");
    snow->setPosition(360, 640);
    addChild(snow, 1);

    createCtrlBtns();
    internalNextPass();
    return true;
}

void ggxs_GameLayer::initSpriteBatchNode() {
    engine::spriteFrameCache().addSheet("res.plist", "res.png");
    auto batch = engine::SpriteBatch::create("res.png", 29);
    batchNode = batch.get();
    addChild(batch);
}

void ggxs_GameLayer::createCtrlBtns() {
    auto item = [this](const std::string& normal, const std::string& pressed, Vec2 at,
                       void (ggxs_GameLayer::*callback)(engine::MenuItem*)) {
        auto it = engine::MenuItemImage::create(
            normal, pressed, [this, callback](engine::MenuItem* s) { (this->*callback)(s); });
        it->setPosition(at);
        return it;
    };
    auto mean = item(g_resdir + "btn_tip_on.png", g_resdir + "btn_tip_off.png", {500, 290},
                     &ggxs_GameLayer::meanTip);
    auto title = item(g_resdir + "btn_timutip_on.png", g_resdir + "btn_timutip_off.png", {640, 290},
                      &ggxs_GameLayer::titleTip);
    auto back = item("up1.png", "up2.png", {80, 1200}, &ggxs_GameLayer::upLevel);
    meanTipBtn = mean.get();
    titleTipBtn = title.get();
    auto menu = engine::Menu::create({mean, title, back});
    menu->setPosition(0, 0);
    addChild(menu, kCtrlMenuZOrder);
}

void ggxs_GameLayer::internalNextPass() {
    engine::audio().stopMusic();
    bCanPlay = true;
    bPassStarting_ = false;
    useTime = 0;
    // A wrong answer still waiting to be released belongs to the pass being replaced.
    stopActionByTag(kReleaseActionTag);

    // A pass number without a loaded row is played as an empty pass: no tiles, no timer.
    const std::vector<GgxsTableRow>& rows = DBUtil::m_ggxsTableData;
    hasRow_ = passNum >= 1 && static_cast<std::size_t>(passNum) <= rows.size();
    if (hasRow_) {
        poemRow = rows[static_cast<std::size_t>(passNum - 1)];
    } else {
        poemRow = GgxsTableRow{};
        engine::log::warn("game", "no fill-in row for pass " + std::to_string(passNum) + " of " +
                                      std::to_string(rows.size()));
    }

    selectedSeqArr.clear();
    removeOptKongs();
    for (int tag : {kFinishDlgTag, kTitleTipTag, kMeanTipTag}) removeChildByTag(tag);

    createProgressTime();
    createTiMu();
    updateLabels();

    unschedule(kTimerKey);
    if (hasRow_) schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimerKey);
    g_playSound("begin.mp3");
}

bool ggxs_GameLayer::isPassRunning() const {
    return isScheduled(kTimerKey);
}

void ggxs_GameLayer::createProgressTime() {
    removeChildByTag(kProgressTag);
    // The frame is replaced with the bar, so that passes played in one layer do not pile
    // frames up.
    removeChildByTag(kProgressFrameTag);
    const engine::Size win = engine::Director::get().winSize();
    const Vec2 at{win.width * 0.5f, win.height * 0.94f};
    auto frame = engine::Sprite::createWithFrameName("ggxs/bar1.png");
    frame->setPosition(at);
    addChild(frame, 0, kProgressFrameTag);

    auto fill = engine::Sprite::create("ggxs/bar2.png");
    auto bar = engine::ProgressTimer::create(fill.get());
    bar->setType(engine::ProgressType::Bar);
    bar->setPosition(at);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(100);
    addChild(bar, 0, kProgressTag);
}

void ggxs_GameLayer::createTiMu() {
    removeChildByTag(kOptionMenuTag);
    optBoxes.clear();

    srand48(static_cast<long>(engine::wallClock().now()));
    lrand48();

    // A trailing incomplete character is dropped.
    const std::string& question = poemRow.question;
    for (std::size_t i = 0; i + 3 <= question.size(); i += 3) {
        BOX_PARA para;
        std::memcpy(para.zi, question.data() + i, 3);
        auto box = engine::make<ggxs_Box>(para);
        box->initWithPicName("ggxs/kong1.png");
        optBoxes.push_back(box);
    }
    randomBoxes();

    auto menu = engine::Menu::create(optBoxes);
    menu->setPosition(0, 0);
    addChild(menu, 0, kOptionMenuTag);
}

void ggxs_GameLayer::randomBoxes() {
    const int n = static_cast<int>(optBoxes.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    g_randomArr(order.data(), n);

    const int columns = n <= 9 ? 3 : 4;
    const float left = n <= 9 ? 215 : 140;
    for (int j = 0; j < n; ++j) {
        ggxs_Box* box =
            optBoxes[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])].get();
        const float x = left + static_cast<float>(j % columns) * kTileSpacing;
        const float y = kLowestRowY + static_cast<float>(j / columns) * kTileSpacing;
        box->setPosition(x, kDropStartY);
        const float delay =
            static_cast<float>(j / columns) * 0.5f + static_cast<float>(j % columns) * 0.18f;
        box->runAction(engine::Sequence::create(
            {engine::Delay::create(delay),
             engine::EaseExponentialOut::create(engine::MoveTo::create(0.5f, Vec2{x, y}))}));
    }
}

void ggxs_GameLayer::addOptKong(const char* text, int index) {
    if (index < 0 || index >= kSlotTagSpan) return;
    const bool narrow = poemRow.answer.size() > kWideSlotMaxBytes;
    auto slot = engine::Sprite::create(narrow ? "ggxs/opkong2.png" : "ggxs/opkong1.png");
    const float x = narrow ? 90.0f + 90.0f * static_cast<float>(index)
                           : 110.0f + 120.0f * static_cast<float>(index);
    slot->setPosition(x, kSlotY);
    addChild(slot, 0, kFirstSlotTag + index);

    auto label = engine::Label::create(text, "Arial", 40);
    label->setColor({25, 25, 25});
    label->setPosition(slot->contentSize().width / 2, slot->contentSize().height / 2);
    slot->addChild(label, 0, kSlotLabelTag);
}

void ggxs_GameLayer::removeOptKongs() {
    // Every slot goes, however many the content made room for.
    std::vector<engine::Node*> slots;
    for (const auto& child : children())
        if (isSlotTag(child->tag())) slots.push_back(child.get());
    for (engine::Node* slot : slots) removeChild(slot);
}

void ggxs_GameLayer::updateLabels() {
    removeChildByTag(kScoreBgTag);
    auto coin = engine::Sprite::create("gold_bg.png");
    coin->setScale(0.8f);
    coin->setPosition(100, 290);
    addChild(coin, 0, kScoreBgTag);

    removeChildByTag(kScoreLabelTag);
    auto score = engine::Label::create(std::to_string(g_userData.allScore), "Arial", 30);
    score->setColor(engine::colors::yellow);
    score->setPosition(200, 290);
    addChild(score, 0, kScoreLabelTag);
}

void ggxs_GameLayer::slideOutFinishDlgThenStart() {
    engine::Node* dlg = getChildByTag(kFinishDlgTag);
    // One slide-out per dialog: a second press while it leaves starts nothing more.
    if (!dlg || bPassStarting_) return;
    bPassStarting_ = true;
    const float width = engine::Director::get().winSize().width;
    dlg->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.2f, Vec2{width, 0}), engine::Delay::create(0.3f),
         engine::CallBack::create([this] { internalNextPass(); })}));
}

void ggxs_GameLayer::nextPass() {
    if (!getChildByTag(kFinishDlgTag) || bPassStarting_) return;
    // A pass that is not open is never dealt: the player plays this one again instead.
    if (passNum < kLastPass && passNum + 1 <= g_userData.ggxsPassNum) passNum += 1;
    slideOutFinishDlgThenStart();
}

void ggxs_GameLayer::restart(engine::MenuItem*) {
    slideOutFinishDlgThenStart();
}

void ggxs_GameLayer::upLevel(engine::MenuItem*) {
    // The pass ends with the way out: its timer must not open a dialog on the leaving layer
    // while the map fades in.
    unschedule(kTimerKey);
    stopActionByTag(kReleaseActionTag);
    bCanPlay = false;
    g_fadeToScene(g_createLevelMapScene(kLevelMapMode));
}
