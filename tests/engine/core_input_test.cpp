/*
 * Feeds touches and keys into the Director's event dispatcher and checks which layers hear them,
 * and in what order. The recording layers append name and event to one shared log, so a single
 * comparison shows both the receivers and their sequence. Touches are offered by priority and then
 * from front to back, and a claim decides who gets the rest of the touch. While a scene change is
 * under way, neither touches nor keys get through.
 */
#include <gtest/gtest.h>

#include "tests/support/running_scene_test.h"

#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// A layer covering a rectangle that records what it received.
class Pad : public Layer {
  public:
    Pad(std::string name, std::vector<std::string>& log, bool claim)
        : name_(std::move(name)), log_(log), claim_(claim) {}
    bool onTouchBegan(Touch&) override {
        // Logged before the answer, so a layer that declines the touch still shows that it was
        // asked.
        log_.push_back(name_ + ":began");
        return claim_;
    }
    void onTouchMoved(Touch&) override { log_.push_back(name_ + ":moved"); }
    void onTouchEnded(Touch&) override { log_.push_back(name_ + ":ended"); }
    void onTouchCancelled(Touch&) override { log_.push_back(name_ + ":cancelled"); }
    void onKeyReleased(int code) override { log_.push_back(name_ + ":key" + std::to_string(code)); }

  private:
    std::string name_;
    std::vector<std::string>& log_;
    bool claim_;
};

class InputTest : public test_support::RunningSceneTest {
  protected:
    void tap(Vec2 p) {
        // One finger throughout: id 1 ties the move and the end to the touch that began.
        auto& ev = Director::get().events();
        ev.touchBegan(1, p);
        ev.touchMoved(1, p + Vec2(1, 0));
        ev.touchEnded(1, p + Vec2(1, 0));
    }
    std::vector<std::string> log;
};

TEST_F(InputTest, FrontMostNodeIsAskedFirstAndSwallowingStopsTheRest) {
    auto back = make<Pad>("back", log, true);
    auto front = make<Pad>("front", log, true);
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    // The second argument is the swallowing: with true, a claimed touch goes no further.
    back->setTouchEnabled(true, true);
    front->setTouchEnabled(true, true);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(InputTest, NonSwallowingClaimantsAllReceiveTheTouch) {
    auto back = make<Pad>("back", log, true);
    auto front = make<Pad>("front", log, true);
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    back->setTouchEnabled(true, false);
    front->setTouchEnabled(true, false);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:moved",
                                             "back:moved", "front:ended", "back:ended"}));
}

TEST_F(InputTest, OnlyAClaimedTouchGetsItsMovesAndEnd) {
    auto front = make<Pad>("front", log, false);
    auto back = make<Pad>("back", log, true);
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    // Front swallows but does not claim, and swallowing works only on a claimed touch, so back is
    // asked too.
    front->setTouchEnabled(true, true);
    back->setTouchEnabled(true, true);
    tap({10, 10});
    EXPECT_EQ(log,
              (std::vector<std::string>{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(InputTest, FixedNegativePriorityComesBeforeTheSceneGraph) {
    auto modal = make<Pad>("modal", log, true);
    auto front = make<Pad>("front", log, true);
    scene->addChild(front, 10);
    scene->addChild(modal, 0);
    front->setTouchEnabled(true, true);
    // The modal layer is behind in z, 0 against 10, but its fixed priority below zero puts it
    // before the layers ordered by the scene graph. The call also switches touches on, as no
    // setTouchEnabled is made for it.
    modal->setTouchPriority(-128, true);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"modal:began", "modal:moved", "modal:ended"}));
    log.clear();
    // Leaving the scene ends the listening even though the local handle still keeps the layer
    // alive.
    modal->removeFromParent();
    tap({10, 10});
    EXPECT_EQ(log.front(), "front:began");
}

TEST_F(InputTest, HiddenAndRemovedLayersTakeNoTouches) {
    auto pad = make<Pad>("pad", log, true);
    scene->addChild(pad);
    pad->setTouchEnabled(true, true);
    pad->setVisible(false);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    pad->setVisible(true);
    pad->removeFromParent();
    tap({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, BackKeyReachesKeypadLayersOnRelease) {
    auto pad = make<Pad>("pad", log, true);
    scene->addChild(pad);
    pad->setKeypadEnabled(true);
    // Pad overrides only the release, so the press leaves the log empty.
    Director::get().events().keyPressed(keys::kBack);
    EXPECT_TRUE(log.empty());
    Director::get().events().keyReleased(keys::kBack);
    EXPECT_EQ(log, (std::vector<std::string>{"pad:key6"}));
}

TEST_F(InputTest, KeysWaitUntilASceneChangeIsComplete) {
    auto oldPad = make<Pad>("old", log, true);
    scene->addChild(oldPad);
    oldPad->setKeypadEnabled(true);
    auto next = Scene::create();
    auto newPad = make<Pad>("new", log, true);
    next->addChild(newPad);
    newPad->setKeypadEnabled(true);
    auto& events = Director::get().events();
    auto back = [&] {
        events.keyPressed(keys::kBack);
        events.keyReleased(keys::kBack);
    };

    // Keys given between this request and the end of the fade are dropped, not queued: neither the
    // old nor the new layer logs them later.
    Director::get().replaceSceneWithFade(next, 0.5f);
    back();  // asked for, not yet begun
    frames(1);
    back();  // both screens are up
    // Pressed during the fade and released after it: the release has to be dropped along with its
    // press, or the new screen would react to half a key stroke.
    events.keyPressed(keys::kBack);
    frames(31);
    ASSERT_EQ(Director::get().transition(), nullptr);
    events.keyReleased(keys::kBack);  // pressed during the change
    EXPECT_TRUE(log.empty());
    back();
    EXPECT_EQ(log, (std::vector<std::string>{"new:key6"}));
}

// A keypad layer that logs key presses; with `victim` set, a press removes that layer and drops
// the last handle to it.
class PressLogger : public Layer {
  public:
    PressLogger(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void onKeyPressed(int) override {
        log_.push_back(name_ + ":pressed");
        if (victim) {
            // Taking the layer out of the scene drops the scene's handle and clearing victim drops
            // the last one, so the layer is destroyed while the same key press is still being
            // handed out.
            victim->removeFromParent();
            victim = nullptr;
        }
    }
    Ref<Layer> victim;

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(InputTest, AKeyListenerDestroyedByAnEarlierOneIsNotCalled) {
    auto closer = make<PressLogger>("closer", log);
    auto closed = make<PressLogger>("closed", log);
    scene->addChild(closer);
    scene->addChild(closed);
    closer->setKeypadEnabled(true);
    closed->setKeypadEnabled(true);
    closer->victim = closed;
    // With the local handle gone, only the scene and victim hold the layer.
    closed = nullptr;
    Director::get().events().keyPressed(keys::kBack);
    EXPECT_EQ(log, (std::vector<std::string>{"closer:pressed"}));
    EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(InputTest, TouchesDuringATransitionAreIgnored) {
    auto pad = make<Pad>("pad", log, true);
    auto next = Scene::create();
    next->addChild(pad);
    pad->setTouchEnabled(true, true);
    Director::get().replaceSceneWithFade(next, 0.5f);
    Director::get().mainLoop(1 / 60.f);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    // The 0.5 s fade takes 30 frames, so 31 more outlast it.
    for (int i = 0; i < 31; ++i) Director::get().mainLoop(1 / 60.f);
    tap({10, 10});
    EXPECT_EQ(log.front(), "pad:began");
}

}  // namespace
