/*
 * Checks which part of a sprite a ProgressTimer shows, both as a bar growing from a midpoint and
 * as a clockwise radial sweep. The shape is tested first as the rectangles and outline the timer
 * computes, then as the vertices, texture coordinates and area that a recording backend receives
 * when the director draws a frame. Positions rise from the lower left corner of the sprite, while
 * texture coordinates fall from the top of the picture, so the two expected rectangles of a case
 * differ vertically.
 */
#include "engine/scene/progress_timer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/json.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "scroll_test_support.h"

using engine::ProgressTimer;
using engine::ProgressType;
using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::Vec2;

namespace {

// A wide, flat bar so that mixing up the axes shows.
Ref<Sprite> barSprite() {
    return Sprite::createWithTexture(
        engine::TextureCache::makePlaceholder("test-bar.png", 200, 20));
}

// The right half of the lower half of a 128 x 64 picture, as a sheet frame.
Ref<Sprite> frameSprite() {
    auto texture = engine::TextureCache::makePlaceholder("test-sheet.png", 128, 64);
    // The frame covers 0.5 to 1 of the sheet in both directions. Code that took the whole texture
    // for the picture would give other texture coordinates.
    auto frame = engine::make<engine::SpriteFrame>("test-frame.png", texture, Rect(64, 32, 64, 32));
    auto sprite = engine::make<Sprite>();
    sprite->setFrame(frame.get());
    return sprite;
}

void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    // The tolerance allows for float rounding in the fractions; the label tells which of the two
    // rectangles was wrong.
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4) << what;
}

// One bar setting with its expected result. The shown part is in the sprite's own units, the
// texture part in fractions of the whole texture, not of the frame. A rate of 1 makes that axis
// follow the percentage and 0 keeps it at full size. The name becomes part of the test's name, so
// it must be unique and free of spaces.
struct BarCase {
    const char* name;
    bool fromFrame;
    Vec2 midpoint, rate;
    float percent;
    Rect shown, uv;
};

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, ShowsThePartOfThePictureThatThePercentageAsksFor) {
    const BarCase& c = GetParam();
    // The helper's reference ends with this statement, so the timer has to keep the sprite alive
    // by itself.
    auto timer = ProgressTimer::create(c.fromFrame ? frameSprite().get() : barSprite().get());
    timer->setType(ProgressType::Bar);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percent);
    expectRect(timer->barRect(), c.shown, "shown part");
    expectRect(timer->barUvRect(), c.uv, "texture part");
}

// The midpoint shares out the hidden rest. Half of 200 x 20 both ways is 100 x 10, and a midpoint
// of 0.5 puts it at (200 - 100) * 0.5 = 50 and (20 - 10) * 0.5 = 5. A quarter from the bottom is 5
// units high and takes the picture's lowest quarter, from 0.75 down. In the sheet frame, that
// quarter starts at 0.5 + 0.75 * 0.5 = 0.875 and is 0.125 high.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBar,
    ::testing::Values(
        BarCase{"FromTheLeftAtHalf", false, {0, 0}, {1, 0}, 50, {0, 0, 100, 20}, {0, 0, 0.5, 1}},
        BarCase{
            "FromTheRightAtHalf", false, {1, 0}, {1, 0}, 50, {100, 0, 100, 20}, {0.5, 0, 0.5, 1}},
        BarCase{"FromTheMiddleBothWays",
                false,
                {0.5, 0.5},
                {1, 1},
                50,
                {50, 5, 100, 10},
                {0.25, 0.25, 0.5, 0.5}},
        BarCase{"UpFromTheBottom", false, {0, 0}, {0, 1}, 25, {0, 0, 200, 5}, {0, 0.75, 1, 0.25}},
        BarCase{"Full", false, {0, 0}, {1, 0}, 100, {0, 0, 200, 20}, {0, 0, 1, 1}},
        BarCase{"Empty", false, {0, 0}, {1, 0}, 0, {0, 0, 0, 20}, {0, 0, 0, 1}},
        BarCase{"PastFullIsFull", false, {0, 0}, {1, 0}, 150, {0, 0, 200, 20}, {0, 0, 1, 1}},
        BarCase{"FrameFromTheLeftAtHalf",
                true,
                {0, 0},
                {1, 0},
                50,
                {0, 0, 32, 32},
                {0.5, 0.5, 0.25, 0.5}},
        BarCase{"FrameUpFromTheBottom",
                true,
                {0, 0},
                {0, 1},
                25,
                {0, 0, 64, 8},
                {0.5, 0.875, 0.5, 0.125}}),
    [](const auto& info) { return info.param.name; });

class ProgressTimerTest : public views_test::SceneTest {
  protected:
    // Total area of what was drawn, in design units.
    static float drawnArea(const views_test::RecordingBackend& backend) {
        float area = 0;
        for (const auto& draw : backend.draws) {
            // Three indices make a triangle. Testing i + 2 ends the loop correctly for an empty
            // list too, where a subtraction from the unsigned size would wrap around.
            for (std::size_t i = 0; i + 2 < draw.indices.size(); i += 3) {
                Vec2 a = draw.vertices[draw.indices[i]].position;
                Vec2 b = draw.vertices[draw.indices[i + 1]].position;
                Vec2 c = draw.vertices[draw.indices[i + 2]].position;
                // Half the cross product of two edges is the triangle's area, and abs makes the
                // winding irrelevant. Overlapping triangles would count twice, so the sum also
                // shows parts drawn more than once.
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            }
        }
        return area;
    }
};

TEST_F(ProgressTimerTest, ABarDrawsItsShownPartWhereTheSpriteWouldBe) {
    auto timer = ProgressTimer::create(barSprite().get());
    timer->setType(ProgressType::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    timer->setPosition(360, 1203);
    scene().addChild(timer.get());
    EXPECT_EQ(timer->contentSize(), engine::Size(200, 20));

    views_test::RecordingBackend backend;
    director().drawFrame(backend);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& v = backend.draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(backend.draws[0].texture, timer->sprite()->texture());
    // The position is the sprite's middle, so the full bar would span 260 to 460 across and 1193
    // to 1213 up. Half of it from the left ends at 360. Vertex 0 is the lower left corner, with 1
    // as its vertical texture coordinate, and vertex 2 the upper right.
    EXPECT_EQ(v[0].position, Vec2(260, 1193));
    EXPECT_EQ(v[2].position, Vec2(360, 1213));
    EXPECT_EQ(v[0].uv, Vec2(0, 1));
    EXPECT_EQ(v[2].uv, Vec2(0.5f, 0));
    EXPECT_NEAR(drawnArea(backend), 100 * 20, 1e-3);

    // An empty bar must give no draw at all, not a quad without width. The check relies on the
    // backend dropping the earlier frame's draws.
    timer->setPercentage(0);
    director().drawFrame(backend);
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(ProgressTimerTest, ARadialTimerSweepsClockwiseFromTwelve) {
    auto timer = ProgressTimer::create(
        Sprite::createWithTexture(engine::TextureCache::makePlaceholder("test-dial.png", 100, 100))
            .get());
    timer->setType(ProgressType::Radial);
    timer->setMidpoint({0.5f, 0.5f});
    timer->setPercentage(25);
    std::vector<Vec2> quarter = timer->radialOutline();
    // The outline starts at the midpoint, goes up to twelve o'clock and follows the picture's edge
    // clockwise. A quarter turn passes the top right corner and stops at three o'clock.
    EXPECT_EQ(quarter, (std::vector<Vec2>{{50, 50}, {50, 100}, {100, 100}, {100, 50}}));

    timer->setPosition(50, 50);
    scene().addChild(timer.get());
    struct AreaCase {
        Vec2 midpoint;
        float percent, area;
    };
    // The percentage is a share of the full turn, not of the area. 12.5 is 45 degrees: from the
    // centre a triangle of 50 * 50 / 2 = 1250, but from the lower left corner the ray meets the
    // opposite corner and covers half the picture, 5000. From (0.25, 0.5) half a turn covers all
    // to the right of 25, which is 75 * 100 = 7500.
    const AreaCase cases[] = {
        {{0.5f, 0.5f}, 12.5f, 1250}, {{0.5f, 0.5f}, 25, 2500},  {{0.5f, 0.5f}, 62.5f, 6250},
        {{0.5f, 0.5f}, 100, 10000},  {{0.5f, 0.5f}, 0, 0},      {{0, 0}, 12.5f, 5000},
        {{0, 0}, 25, 10000},         {{0.25f, 0.5f}, 50, 7500}, {{0.5f, 0}, 50, 5000},
    };
    views_test::RecordingBackend backend;
    for (const AreaCase& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setPercentage(c.percent);
        director().drawFrame(backend);
        EXPECT_NEAR(drawnArea(backend), c.area, 0.5)
            << c.percent << "% about (" << c.midpoint.x << ", " << c.midpoint.y << ")";
    }
    // Texture coordinates follow the outline: twelve o'clock is the top middle of the picture.
    timer->setMidpoint({0.5f, 0.5f});
    timer->setPercentage(25);
    director().drawFrame(backend);
    ASSERT_EQ(backend.draws.size(), 1u);
    // Vertices follow the order of the outline, so 1 is the point at twelve o'clock and 2 the top
    // right corner.
    EXPECT_EQ(backend.draws[0].vertices[1].uv, Vec2(0.5f, 0));
    EXPECT_EQ(backend.draws[0].vertices[2].uv, Vec2(1, 0));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndDescribed) {
    auto timer = ProgressTimer::create(barSprite().get());
    // NaN compares false with both limits, so a plain clamp can let it through; it has to come out
    // as 0.
    const float cases[][2] = {{50, 50}, {-5, 0}, {250, 100}, {NAN, 0}, {37.5f, 37.5f}};
    for (const auto& c : cases) {
        timer->setPercentage(c[0]);
        EXPECT_EQ(timer->percentage(), c[1]) << c[0];
    }
    engine::JsonWriter out;
    // The description shows 37.5 because the loop's last case left that percentage set.
    timer->describe(out);
    EXPECT_NE(out.str().find("\"type\":\"ProgressTimer\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"percent\":37.5"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"image\":\"test-bar.png\""), std::string::npos) << out.str();
}

}  // namespace
