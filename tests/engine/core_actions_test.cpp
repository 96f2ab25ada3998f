/*
 * Steps actions and timers through a running scene in frames of 1/60 s and checks on which frame
 * they finish and where they leave the node. The fixture puts a fresh node into the scene for each
 * test, and the outcome is read from the node itself: position, scale, rotation, visibility and
 * the count of running actions. The durations end on whole frames, so 0.5 s means 30 frames and 1
 * s means 60.
 */
#include <gtest/gtest.h>

#include "tests/support/running_scene_test.h"

#include <vector>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class ActionTimingTest : public test_support::RunningSceneTest {
  protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        node = nullptr;
        RunningSceneTest::TearDown();
    }
    Ref<Node> node;
};

TEST_F(ActionTimingTest, HalfSecondMoveArrivesExactlyOnFrameThirty) {
    node->runAction(MoveTo::create(0.5f, {300, 100}));
    frames(29);
    EXPECT_LT(node->positionX(), 300.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->position(), Vec2(300, 100));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, DelayThenCallBackFiresOnTheRightFrame) {
    int firedOn = -1;
    int frame = 0;
    node->runAction(
        Sequence::create({Delay::create(1.0f), CallBack::create([&] { firedOn = frame; })}));
    // The lambda reads frame by reference while mainLoop runs, so firedOn gets the number of the
    // frame in progress: 1.0 s at 1/60 s is frame 60. Running on to 70 lets a late call show its
    // own number instead of -1.
    for (frame = 1; frame <= 70; ++frame) Director::get().mainLoop(kFrame);
    EXPECT_EQ(firedOn, 60);
}

TEST_F(ActionTimingTest, SequenceHandsLeftoverTimeToTheNextStep) {
    // 0.25 s then 0.25 s of moving: the whole chain ends on frame 30, not 31.
    node->runAction(
        Sequence::create({MoveBy::create(0.25f, {10, 0}), MoveBy::create(0.25f, {10, 0})}));
    frames(30);
    EXPECT_FLOAT_EQ(node->positionX(), 20.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, EaseOutIsFastFirstAndEndsOnTarget) {
    node->runAction(EaseExponentialOut::create(MoveTo::create(1.0f, {100, 0})));
    frames(6);  // a tenth of the way in time
    float early = node->positionX();
    EXPECT_NEAR(early, 100 * EaseExponentialOut::curve(0.1f), 0.01);
    // Moving evenly would give 10 after these 6 frames, so passing 45 shows the early speed.
    EXPECT_GT(early, 45.0f);
    frames(54);
    EXPECT_EQ(node->positionX(), 100.0f);
    // The curve is monotonic and bounded.
    float previous = 0;
    for (int i = 0; i <= 20; ++i) {
        float v = EaseExponentialOut::curve(i / 20.0f);
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0f);
        previous = v;
    }
    EXPECT_EQ(EaseExponentialOut::curve(1.0f), 1.0f);
}

TEST_F(ActionTimingTest, SpawnEndsWithItsLongestPart) {
    node->runAction(Spawn::create({MoveBy::create(0.5f, {50, 0}), ScaleTo::create(1.0f, 2.0f)}));
    frames(30);
    EXPECT_FLOAT_EQ(node->positionX(), 50.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, RemovedNodeStopsItsActionsAndItsCallBackNeverFires) {
    bool fired = false;
    node->runAction(
        Sequence::create({Delay::create(0.2f), CallBack::create([&] { fired = true; })}));
    node->schedule([&](float) { fired = true; }, 0.1f, "tick");
    // After 3 frames, 0.05 s, both the timer due at 0.1 s and the callback due at 0.2 s are still
    // pending; the 30 frames after the removal run past both.
    frames(3);
    node->removeFromParent();
    frames(30);
    EXPECT_FALSE(fired);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(ActionTimingTest, CallBackThatRemovesItsNodeEndsTheSequence) {
    int calls = 0;
    node->runAction(Sequence::create({CallBack::create([&] {
                                          ++calls;
                                          // Removes the node while its own sequence is being
                                          // stepped. The fixture's handle keeps the node alive, so
                                          // what stops the second callback is the removal and not
                                          // the node's destruction.
                                          node->removeFromParent();
                                      }),
                                      CallBack::create([&] { ++calls; })}));
    frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTimingTest, RepeatForeverRotatesAndKeepsRunning) {
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    frames(90);
    // One and a half turns in 90 frames: 360 + 180 = 540, so the angle is not wrapped back below
    // 360.
    EXPECT_NEAR(node->rotation(), 540.0f, 0.01);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTimingTest, BlinkRestoresVisibilityAndFadeReachesItsOpacity) {
    node->runAction(Blink::create(1.0f, 5));
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(FadeOut::create(0.5f));
    std::vector<bool> seen;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        seen.push_back(node->isVisible());
    }
    EXPECT_TRUE(node->isVisible());
    // Without a hidden frame among the 60 samples, the check on the final visibility would also
    // pass for a Blink that does nothing.
    EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_EQ(other->opacity(), 0);
}

TEST_F(ActionTimingTest, ActionsOfANodeOffScreenWaitUntilItEnters) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    frames(30);
    // The 30 frames spent outside the scene use up none of the 0.5 s, so the full move still lies
    // ahead when the node is added.
    EXPECT_EQ(loose->positionX(), 0.0f);
    scene->addChild(loose);
    frames(30);
    EXPECT_FLOAT_EQ(loose->positionX(), 10.0f);
}

TEST_F(ActionTimingTest, TargetedActionMovesTheOtherNode) {
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(TargetedAction::create(other, MoveTo::create(0.5f, {7, 7})));
    frames(30);
    EXPECT_EQ(other->position(), Vec2(7, 7));
    EXPECT_EQ(node->position(), Vec2(0, 0));
}

TEST_F(ActionTimingTest, IntervalTimerFiresOncePerIntervalInVirtualTime) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 1.0f, "second");
    frames(59);
    EXPECT_EQ(ticks, 0);
    frames(1);
    EXPECT_EQ(ticks, 1);
    frames(120);
    EXPECT_EQ(ticks, 3);
    node->unschedule("second");
    // The same key can be used again once it is free, and the new timer counts its second from
    // here: tick 4 comes 60 frames later.
    node->schedule([&](float) { ++ticks; }, 1.0f, "second");
    frames(60);
    EXPECT_EQ(ticks, 4);
    node->unscheduleAllCallbacks();
    frames(120);
    EXPECT_EQ(ticks, 4);
}

}  // namespace
