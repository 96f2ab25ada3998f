/*
 * Checks which picture an animated sprite shows on each frame of virtual time. A test builds an
 * Animation from sheet frames or files, runs it on a sprite in the running scene, and steps the
 * Director by 1/60 s at a time, comparing the picture name with one worked out from the delay. The
 * end of an animation is checked as well: the sprite is removed, gets its old picture back, or
 * keeps looping.
 */
#include <gtest/gtest.h>

#include "tests/support/running_scene_test.h"

#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/action/animation.h"
#include "engine/director/director.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 60.f;

class AnimationTest : public test_support::RunningSceneTest {
  protected:
    // Frames "NAME1.png" .. "NAMEn.png" cut side by side from one sheet picture.
    static std::vector<std::string> addSheetFrames(const std::string& name, int count) {
        auto sheet = TextureCache::makePlaceholder(name + ".png", 16 * count, 16);
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            names.push_back(name + std::to_string(i) + ".png");
            // Picture i starts at x = 16 * (i - 1): in a sheet of 12, which is 192 wide, the third
            // one covers 32 to 48.
            spriteFrameCache().add(
                make<SpriteFrame>(names.back(), sheet, Rect(16.f * (i - 1), 0, 16, 16)));
        }
        return names;
    }
};

TEST_F(AnimationTest, EachFrameAppearsOnTheFrameOfVirtualTimeItIsDue) {
    // The delay per picture in 1/60 s frames, as a fraction num / den: 0.08 s is 24/5 frames,
    // 1/30 s is exactly 2, so every change of the second case lands on a frame boundary.
    struct Case {
        float delay;
        long num, den;
    };
    for (const Case& c : {Case{0.08f, 24, 5}, Case{1 / 30.f, 2, 1}}) {
        // The number in the prefix keeps the frame names of the two cases apart, such as
        // anim_test_24_1.png and anim_test_2_1.png.
        auto names = addSheetFrames("anim_test_" + std::to_string(c.num) + "_", 12);
        auto sprite = Sprite::createWithFrameName("e_h_0.png");
        scene->addChild(sprite);
        sprite->runAction(
            Animate::playOnceThenRemove(Animation::createWithFrameNames(names, c.delay)));

        // Finished once 12 delays have passed: frame ceil(12 * num / den).
        const long last = (12 * c.num + c.den - 1) / c.den;
        // The rounding up gives (288 + 4) / 5 = 58 for 0.08 s and 24 / 1 = 24 for 1/30 s. The loop
        // stops one frame earlier, while the sprite is still in the scene.
        for (long n = 1; n < last; ++n) {
            Director::get().mainLoop(kFrame);
            // Integer division rounds down: at 24/5, frame 4 gives 20 / 24 = 0 and frame 5 gives
            // 25 / 24 = 1. The largest n, 57, gives 285 / 24 = 11, the last valid index.
            long expected = n * c.den / c.num;  // whole delays elapsed after n frames
            ASSERT_EQ(sprite->imageName(), names[expected])
                << "delay " << c.delay << " frame " << n;
            ASSERT_TRUE(sprite->isFrame());
            ASSERT_EQ(sprite->parent(), scene.get()) << "frame " << n;
        }
        // The twelfth picture starts at pixel 176 of 192, which is 11/12. This is read before the
        // next step, which ends the animation.
        EXPECT_FLOAT_EQ(sprite->uvRect().minX(), 11.f / 12) << "the last frame's own region";
        Director::get().mainLoop(kFrame);
        EXPECT_EQ(sprite->parent(), nullptr) << "removed on frame " << last;
    }
}

TEST_F(AnimationTest, LoopsRepeatThePassAndCanGiveBackTheOriginalPicture) {
    auto animation = Animation::createWithFiles({"a.png", "b.png", "c.png"}, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    // 3 pictures * 0.1 s * 2 passes, or 36 frames with a change every 6.
    EXPECT_FLOAT_EQ(animation->duration(), 0.6f);
    auto sprite = Sprite::create("still.png");
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));

    // Every change of picture, with the frame it happened on.
    std::vector<std::pair<int, std::string>> changes{{0, sprite->imageName()}};
    // The list begins after runAction and already holds a.png at frame 0, so starting the action
    // sets the first picture without waiting for a frame. Going on to 40, past the end at 36,
    // shows that nothing changes afterwards.
    for (int n = 1; n <= 40; ++n) {
        Director::get().mainLoop(kFrame);
        if (sprite->imageName() != changes.back().second)
            changes.emplace_back(n, sprite->imageName());
        ASSERT_FALSE(sprite->isFrame()) << "pictures from files are not sheet frames";
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "a.png"},  {6, "b.png"},  {12, "c.png"},     {18, "a.png"},
        {24, "b.png"}, {30, "c.png"}, {36, "still.png"},
    };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ForeverRepeatsWhileOncePlaysOnePassWhateverTheLoopCount) {
    auto names = addSheetFrames("anim_loop_", 2);
    auto looping = Animation::createWithFrameNames(names, 0.05f, 3);  // 3 frames a picture
    auto forever = Sprite::create("x.png");
    auto once = Sprite::create("y.png");
    scene->addChild(forever);
    scene->addChild(once);
    // Both sprites play the same Animation object, so neither run may disturb the other. Its loop
    // count of 3 must not stretch the single pass.
    forever->runAction(RepeatForever::create(Animate::create(looping)));
    once->runAction(Animate::playOnceThenRemove(looping));

    // The second picture is due from frame 3 on, and frame 6 ends the pass.
    for (int n = 1; n <= 5; ++n) Director::get().mainLoop(kFrame);
    EXPECT_EQ(once->imageName(), names[1]);
    EXPECT_EQ(once->parent(), scene.get());
    Director::get().mainLoop(kFrame);
    EXPECT_EQ(once->parent(), nullptr) << "one pass of two pictures is 6 frames";

    // 60 frames hold 20 pictures, past three full runs of the 18-frame animation.
    for (int n = 7; n <= 60; ++n) Director::get().mainLoop(kFrame);
    // 60 / 3 = 20 whole pictures have passed, an even number, so the first one is showing again;
    // at frame 63 it is 21 and the second one shows.
    EXPECT_EQ(forever->imageName(), names[0]);
    for (int n = 61; n <= 63; ++n) Director::get().mainLoop(kFrame);
    EXPECT_EQ(forever->imageName(), names[1]);
    EXPECT_EQ(forever->parent(), scene.get());
}

}  // namespace
