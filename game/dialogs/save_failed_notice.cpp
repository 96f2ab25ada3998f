/*
 * Puts short picture notices on the running scene rather than on a layer, and logs a line for each
 * one shown. Both public calls go through showNotice, whose result tells them whether the player
 * could see anything.
 */
#include "game/dialogs/save_failed_notice.h"

#include "engine/action/actions.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"

namespace {
// Set once the save failure has been shown; the damaged-progress notice does not use it.
bool g_saveFailureTold = false;

// Slides the picture down over the top of the running scene; false when no scene shows.
bool showNotice(const char* picture, int tag) {
    engine::Scene* scene = engine::Director::get().runningScene();
    if (!scene) return false;
    auto notice = engine::Sprite::create(g_resdir + picture);
    const engine::Size win = engine::Director::get().winSize();
    const float height = notice->contentSize().height;
    // The picture starts just above the screen and stops 40 below the top edge. On a screen 1280
    // high, a picture 100 high moves its centre from 1330 to 1190.
    notice->setPosition(win.width / 2, win.height + height / 2);
    notice->runAction(
        engine::Sequence::create({engine::EaseExponentialOut::create(engine::MoveTo::create(
                                      0.4f, {win.width / 2, win.height - height / 2 - 40})),
                                  engine::Delay::create(3.0f), engine::FadeOut::create(0.5f),
                                  engine::RemoveSelf::create()}));
    scene->addChild(notice.get(), kSaveFailedNoticeZOrder, tag);
    return true;
}
}  // namespace

void g_resetSaveFailedNotice() {
    g_saveFailureTold = false;
}

void g_tellSaveFailed() {
    // The flag is set only after a notice was placed, so a failure with no scene running leaves
    // the next one free to tell.
    if (g_saveFailureTold || !showNotice("save_fail.png", kSaveFailedNoticeTag)) return;
    g_saveFailureTold = true;
    engine::log::info("progress", "progress could not be saved; the player is told");
}

void g_tellProgressDamaged() {
    if (!showNotice("save_damaged.png", kProgressDamagedNoticeTag)) return;
    engine::log::info("progress",
                      "stored progress was damaged and some may be lost; the player is told");
}
