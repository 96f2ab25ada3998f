/*
 * Supplies the pieces that the finish dialogs share: the sliding panel, the falling stars, the
 * scrolling poem notes, the button row and the music. The functions keep no state of their own;
 * they attach nodes to the dialog or panel passed in. A dialog first adds its panel, then fills
 * it, and starts the slide last. The raw pointers handed back stay usable only while the node they
 * were added to keeps them.
 */
#include "game/dialogs/finish_dlg_parts.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/score_label.h"
#include "game/dialogs/w_scroll_label.h"

using engine::Vec2;

namespace {
constexpr const char* kFinishDlgMusic = "finishDlg.mp3";
// Room the points leave after the coin of their plate and before its end.
constexpr float kPointsMargin = 4;
}  // namespace

// The result is not attached to anything; the caller has to add it to a parent and hold the
// reference until then.
engine::Ref<engine::Sprite> g_pictureAt(const std::string& file, Vec2 at) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    return sprite;
}

// The panel starts below the screen and stays there until g_slideInFinishDlg moves it to the
// centre.
engine::Sprite* g_addFinishDlgBackground(engine::Node* dialog) {
    const engine::Size win = engine::Director::get().winSize();
    auto bg = g_pictureAt("finish_bg.png", {win.width * 0.5f, -700});
    dialog->addChild(bg);
    return bg.get();
}

// The panel waits 1.5 seconds and moves for 1 second, so afterSlideIn runs about 2.5 seconds after
// the call.
void g_slideInFinishDlg(engine::Node* background, std::function<void()> afterSlideIn) {
    const engine::Size win = engine::Director::get().winSize();
    background->runAction(
        engine::Sequence::create({engine::Delay::create(1.5f),
                                  engine::EaseExponentialOut::create(engine::MoveTo::create(
                                      1.0f, Vec2{win.width / 2, win.height / 2})),
                                  engine::CallBack::create(std::move(afterSlideIn))}));
}

void g_addFallingStars(engine::Node* dialog, const FallingStars& stars) {
    // All three stars fall, at x 300, 360 and 420, and the picture tells whether each was earned:
    // with 2 earned, the third one uses "starr2.png". They land after 2.4 seconds, just before a
    // slide started at the same time ends.
    for (int i = 1; i <= 3; ++i) {
        const float x = 240 + 60.0f * static_cast<float>(i);
        auto star = g_pictureAt(stars.earned >= i ? "starr1.png" : "starr2.png", {x, 1380});
        dialog->addChild(star);
        star->runAction(engine::Sequence::create(
            {engine::Delay::create(2.2f), engine::MoveTo::create(0.2f, Vec2{x, stars.landY})}));
        // The points hang on the third star, earned or not, and fall with it; the plate's position
        // is relative to that star.
        if (i == 3 && stars.showPoints) {
            auto plate = g_pictureAt("jinbi.png", {226, 30});
            star->addChild(plate);
            auto points = engine::Label::create(std::to_string(stars.points), "Arial", 32);
            points->setColor(stars.pointsColor);
            points->setPosition(226, 30);
            // The plate's picture draws its coin in its left end, as high as the plate less 18.
            const engine::Rect box = plate->boundingBox();
            // The second argument is the right end of the coin: a plate 50 high whose left edge is
            // at 100 gives 100 + 50 - 9 = 141. The box is in the star's coordinates, as are the
            // points.
            g_keepScoreClearOfCoin(*points, box.minX() + box.size.height - 9, kPointsMargin,
                                   box.maxX() - kPointsMargin);
            star->addChild(points);
        }
    }
}

void g_addPoemNotes(engine::Node* background, const PoemNotes& notes) {
    const std::string body = notes.poemHeading + "\n\n" + notes.poem + "\n\n" +
                             notes.translationHeading + "\n\n" + notes.translation + "\n\n" +
                             notes.appreciationHeading + "\n\n" + notes.appreciation;
    auto text = wScrollLabel::createScrollLabel(
        engine::Size{670, 680}, engine::Color4{255, 255, 255, 0}, body, "Arial", 26);
    // Without a label the dialog simply goes without notes.
    if (!text) return;
    text->setTextColor(engine::colors::white);
    text->setPosition(26, 300);
    background->addChild(text, 100);
}

engine::Menu* g_addFinishDlgButtons(engine::Node* background, ModalButtonRow& row, Vec2 at,
                                    FinishDlgButtons buttons) {
    auto back = row.button("dlg_return_btn.png", "dlg_return_btn2.png", std::move(buttons.back));
    auto again =
        row.button("dlg_restart_btn.png", "dlg_restart_btn2.png", std::move(buttons.again));
    auto next = row.button(g_resdir + "dlg_next_btn.png", g_resdir + "dlg_next_btn2.png",
                           std::move(buttons.next));
    // The button is created and added in either case and only hidden here. Moving the callbacks
    // out of buttons above leaves withNext intact.
    if (!buttons.withNext) next->setVisible(false);
    auto menu = engine::Menu::create({back, again, next});
    menu->setPosition(at);
    menu->alignItemsHorizontally(20);
    background->addChild(menu);
    // The row can be given the menu only now, since the menu is built from the buttons the row
    // made.
    row.attach(menu.get());
    return menu.get();
}

void g_playFinishDlgMusic() {
    g_playBgMusic(kFinishDlgMusic);
}

void g_stopFinishDlgMusic() {
    // Compares the current track's name first, so music that has already replaced the dialog's own
    // keeps playing when the dialog leaves.
    if (g_bgName == kFinishDlgMusic) engine::audio().stopMusic();
}
