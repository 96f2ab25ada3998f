/*
 * Builds the title screen and keeps the music and its switch in step with the global flag
 * g_bBGMusic. init lays out the pictures, captions and buttons, starts the entrance moves and
 * stores the music button in m_musicItem. Both onEnter and a tap on the switch end in
 * updateBgMusicState, which writes through that pointer, so init has to run before the layer comes
 * on screen. create sees to this order by returning only a layer that is already built.
 */
#include "game/screens/start_layer.h"

#include <string>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/screens/select_game.h"

namespace {
constexpr engine::Color3 kCaptionGrey{128, 128, 128};
constexpr float kCaptionSize = 32;

engine::Ref<engine::Label> caption(const std::string& text, engine::Vec2 at) {
    auto label =
        engine::Label::create(text, "Arial", kCaptionSize, engine::Size(0, 0),
                              engine::HorizontalAlign::Center, engine::VerticalAlign::Center);
    label->setColor(kCaptionGrey);
    label->setPosition(at);
    return label;
}

// An action that moves whatever runs it to `to` after `delay` seconds, slowing down as it
// arrives.
engine::Ref<engine::Action> slideInAfter(float delay, engine::Vec2 to) {
    // The delay and the move run one after the other, so the node arrives 0.5 seconds after the
    // delay ends.
    return engine::Sequence::create(
        {engine::Delay::create(delay),
         engine::EaseExponentialOut::create(engine::MoveTo::create(0.5f, to))});
}
}  // namespace

int g_finishedPoemCount() {
    int playable = 0;
    for (const StageSavaData& stage : g_userData.stages) playable += stage.enableQuestionNum;
    // Each grade's playable count includes its current, unfinished poem, so one is taken off per
    // grade: counts of 5, 1, 1 and 1 give 8 - 4 = 4.
    return playable - static_cast<int>(g_userData.stages.size());
}

engine::Ref<StartLayer> StartLayer::create() {
    auto layer = engine::make<StartLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool StartLayer::init() {
    const engine::Size win = engine::Director::get().winSize();

    auto background = engine::Sprite::create("start.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    auto rating = engine::MenuItemImage::create(
        "haoping.png", "haoping2.png", [this](engine::MenuItem* sender) { marketClick(sender); });
    rating->setPosition(kRatingX, kRatingY);
    auto music = engine::MenuItemImage::create(
        "bg_music_on1.png", "bg_music_on2.png",
        [this](engine::MenuItem* sender) { ChangeBgMusicState(sender); });
    music->setPosition(kMusicX, kMusicY);
    m_musicItem = music.get();
    auto buttons = engine::Menu::create({rating, music});
    buttons->setPosition(0, 0);
    addChild(buttons);

    setTouchEnabled(true);

    auto petals = engine::ParticleSystem::create("taohua.plist");
    petals->setPosition(200, 1220);
    petals->setAutoRemoveOnFinish(true);
    addChild(petals, 1);

    auto title1 = engine::Sprite::create("t1.png");
    title1->setPosition(300, 1500);
    addChild(title1);
    // The first title comes down from y 1500 and arrives after 1.5 seconds; the second comes in
    // from the right and arrives after 2.5.
    title1->runAction(slideInAfter(1.0f, {300, 1130}));

    auto title2 = engine::Sprite::create("t2.png");
    title2->setPosition(900, 1080);
    addChild(title2);
    title2->runAction(slideInAfter(2.0f, {430, 1080}));

    addChild(caption(g_dicText("zd"), {360, 630}));
    // The number is a label of its own on the caption's line, centred 30 to the right of the
    // caption's centre.
    addChild(caption(std::to_string(g_finishedPoemCount()), {390, 630}));

    const std::string startPicture = g_resdir + "gamestart1.png";
    auto start = engine::MenuItemImage::create(
        startPicture, startPicture, [this](engine::MenuItem* sender) { StartGame(sender); });
    // Starts beyond the left edge; the move below brings it to its place in 0.3 seconds.
    start->setPosition(-150, kStartY);
    auto startMenu = engine::Menu::create({start});
    startMenu->setPosition(0, 0);
    addChild(startMenu);
    start->runAction(engine::MoveTo::create(0.3f, {kStartX, kStartY}));

    // onEnter comes later and brings the music in line with the flag, whatever was started here.
    g_playBgMusic("bg.mp3");
    return true;
}

void StartLayer::onEnter() {
    // Done on every entry, so a flag changed while this layer was off screen still shows on the
    // switch.
    updateBgMusicState();
    engine::Layer::onEnter();
}

void StartLayer::StartGame(engine::MenuItem*) {
    g_fadeToLayer(SelectGame::create());
}

void StartLayer::marketClick(engine::MenuItem*) {
    g_marketClick();
}

void StartLayer::ChangeBgMusicState(engine::MenuItem*) {
    // The flag must flip first, because updateBgMusicState reads it to choose the branch.
    g_bBGMusic = !g_bBGMusic;
    updateBgMusicState();
}

void StartLayer::updateBgMusicState() {
    if (g_bBGMusic) {
        engine::audio().resumeMusic();
        // A resume brings back only a paused track; one stopped meanwhile (a pass stops the
        // music) starts again.
        if (!engine::audio().isMusicPlaying() && !g_bgName.empty()) g_playBgMusic(g_bgName);
        // Both pictures change together, so the pressed look matches the state as well.
        m_musicItem->setNormalPicture("bg_music_on1.png");
        m_musicItem->setSelectedPicture("bg_music_on2.png");
    } else {
        // Paused rather than stopped, so that switching on again can resume the same track.
        engine::audio().pauseMusic();
        m_musicItem->setNormalPicture("bg_music_off1.png");
        m_musicItem->setSelectedPicture("bg_music_off2.png");
    }
}
