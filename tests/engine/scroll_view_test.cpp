/*
 * Drives a ScrollView with a simulated finger and fixed frames of 1/60 second, then checks its
 * content offset, its scroll reports and what it draws. The fixture puts a touch counter behind
 * the view, so a test can tell a touch the view claimed from one it let through, and logs the
 * offset at each report. Each down, move and up also runs one frame, which counts when a test
 * measures an animation. Offsets grow as the finger moves up, and dragging may pass the bounds
 * until the finger lifts.
 */
#include "engine/scene/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/json.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/sprite.h"
#include "scroll_test_support.h"

using engine::Ref;
using engine::ScrollDirection;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

// The view sits at (100, 200) in the scene and shows 400 x 300 of a 400 x 1000 container, so
// offsets from -700 (top of the content in view) to 0 (bottom in view) keep it filled.
constexpr Vec2 kViewOrigin{100, 200};
constexpr Vec2 kViewCentre{300, 350};
constexpr float kTop = -700;

// Counts the touches that reach it; stands behind the scroll view.
class TouchCounter : public engine::Layer {
  public:
    bool onTouchBegan(engine::Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Starts each test with a vertical view at offset (0, 0), the bottom of its content. The counter
// is added to the scene before the view so that it lies behind it.
class ScrollViewTest : public views_test::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        behind_ = engine::make<TouchCounter>();
        behind_->setTouchEnabled(true);
        scene().addChild(behind_.get());
        auto content = engine::Node::create();
        content->setContentSize({400, 1000});
        view_ = ScrollView::create({400, 300}, content.get());
        view_->setPosition(kViewOrigin);
        view_->setDirection(ScrollDirection::Vertical);
        // Stores the offset as it is at the moment of the report, so scrolls_ holds one entry for
        // each report, in order.
        view_->setOnScroll([this](ScrollView& v) { scrolls_.push_back(v.contentOffset()); });
        scene().addChild(view_.get());
    }

    Ref<TouchCounter> behind_;
    Ref<ScrollView> view_;
    std::vector<Vec2> scrolls_;
};

// One drag: the offset it starts from, the finger's vertical travel, and the offset expected once
// the view has come to rest.
struct SettleCase {
    const char* name;
    float startY;
    float dragY;  // finger movement, up positive
    float settledY;
};

class ScrollViewSettle : public ScrollViewTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(ScrollViewSettle, DragFollowsTheFingerThenSettlesWithinTheContent) {
    const SettleCase& c = GetParam();
    view_->setContentOffset({0, c.startY});
    // A slanted drag: the vertical view takes only its vertical part.
    const Vec2 end = kViewCentre + Vec2(60, c.dragY);
    down(kViewCentre);
    for (int i = 1; i <= 4; ++i) move(kViewCentre + (end - kViewCentre) * (i / 4.f));
    // No clamping while the finger is down: -100 with a drag of 200 reads 100 here, though the
    // content may rest no higher than 0.
    EXPECT_EQ(view_->contentOffset(), Vec2(0, c.startY + c.dragY));

    up(end);
    // Rounded up so that the frames cover the whole settling time even if it is not a whole number
    // of frames.
    frames(static_cast<int>(std::ceil(ScrollView::kSettleDuration * 60)));
    EXPECT_FALSE(view_->isAnimating());
    EXPECT_FLOAT_EQ(view_->contentOffset().y, c.settledY);
    EXPECT_EQ(view_->contentOffset().x, 0);
    EXPECT_EQ(behind_->began, 0) << "the view keeps the touches it claims";
}

// Within ends at -500 + 150 = -350 and stays there; the others overshoot, such as -700 - 400 =
// -1100, and come back to the nearest edge.
INSTANTIATE_TEST_SUITE_P(Drags, ScrollViewSettle,
                         ::testing::Values(SettleCase{"Within", -500, 150, -350},
                                           SettleCase{"PastTheBottomEdge", -100, 200, 0},
                                           SettleCase{"PastTheTopEdge", -600, -200, kTop},
                                           SettleCase{"FarPastTheTopEdge", kTop, -400, kTop}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScrollViewTest, SettlingMovesInStepsAndReportsEachOne) {
    view_->setContentOffset({0, -100});
    drag(kViewCentre, kViewCentre + Vec2(0, 200));
    // The drag leaves the content at 100 and the release has already run a frame; clearing here
    // leaves just the three frames below to be counted.
    scrolls_.clear();
    frames(3);
    ASSERT_TRUE(view_->isAnimating());
    ASSERT_EQ(scrolls_.size(), 3u);
    EXPECT_GT(scrolls_[0].y, scrolls_[1].y);
    EXPECT_GT(scrolls_[1].y, scrolls_[2].y);
    EXPECT_GT(scrolls_[2].y, 0);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreLeftToOthers) {
    view_->setContentOffset({0, -300});
    // The first drag runs at x = 80, left of the view's edge at 100; the second starts at y = 510,
    // above its top at 500.
    drag({kViewOrigin.x - 20, 350}, {kViewOrigin.x - 20, 450});
    drag({300, kViewOrigin.y + 310}, {300, kViewOrigin.y + 500});
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -300));
    EXPECT_EQ(behind_->began, 2);
}

TEST_F(ScrollViewTest, TouchOffLeavesTheViewStillAndTheTouchToOthers) {
    view_->setTouchEnabled(false);
    view_->setContentOffset({0, -300});
    drag(kViewCentre, kViewCentre + Vec2(0, 120));
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -300));
    EXPECT_EQ(behind_->began, 1);

    view_->setTouchEnabled(true);
    drag(kViewCentre, kViewCentre + Vec2(0, 120));
    // The same drag now counts: -300 + 120 = -180.
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -180));
}

TEST_F(ScrollViewTest, MovesWithinTheSlopAreNotADrag) {
    view_->setContentOffset({0, -300});
    down(kViewCentre);
    move(kViewCentre + Vec2(0, ScrollView::kTapSlop - 1));
    EXPECT_FALSE(view_->isDragging());
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -300));
    // Past the slop the content jumps to where the finger is.
    move(kViewCentre + Vec2(0, ScrollView::kTapSlop + 5));
    EXPECT_TRUE(view_->isDragging());
    // The slop is not taken off the distance: the whole movement since the touch began is applied.
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -300 + ScrollView::kTapSlop + 5));
    up(kViewCentre + Vec2(0, ScrollView::kTapSlop + 5));
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ScrollViewTest, HorizontalViewIgnoresVerticalMovement) {
    auto content = engine::Node::create();
    content->setContentSize({2000, 300});
    view_->setContainer(content.get());
    view_->setDirection(ScrollDirection::Horizontal);
    // The slanted drag has 90 of vertical travel, which must leave y at 0. The new content allows
    // x down to 400 - 2000 = -1600, so -250 needs no settling.
    drag(kViewCentre, kViewCentre + Vec2(-250, 90));
    EXPECT_EQ(view_->contentOffset(), Vec2(-250, 0));
    EXPECT_EQ(view_->container(), content.get());
}

TEST_F(ScrollViewTest, OffsetInDurationArrivesExactlyOnTime) {
    view_->setContentOffset({0, kTop});
    scrolls_.clear();
    view_->setContentOffsetInDuration({0, -300}, 0.5f);
    frames(15);
    // Half a second is 30 frames for 400 units, so after 15 frames the offset is halfway: -700 +
    // 200 = -500.
    EXPECT_NEAR(view_->contentOffset().y, -500, 0.01);
    frames(14);
    EXPECT_TRUE(view_->isAnimating());
    frames(1);
    EXPECT_FALSE(view_->isAnimating());
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -300));
    EXPECT_EQ(scrolls_.size(), 30u);
    frames(5);
    // Once it has arrived, idle frames must add no reports.
    EXPECT_EQ(scrolls_.size(), 30u);
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesTheShortDuration) {
    view_->setContentOffset({-40, -20}, true);
    EXPECT_EQ(view_->contentOffset(), Vec2(0, 0)) << "nothing moves before a frame";
    // The frame count comes from the view's own constant, so the test follows a change of
    // duration.
    frames(static_cast<int>(std::lround(ScrollView::kAnimatedScrollDuration * 60)));
    EXPECT_EQ(view_->contentOffset(), Vec2(-40, -20)) << "code may go past the bounds";
}

TEST_F(ScrollViewTest, SettingTheOffsetStopsAnAnimation) {
    view_->setContentOffsetInDuration({0, kTop}, 1.0f);
    frames(10);
    view_->setContentOffset({0, -50});
    // Long enough for the 50 frames left of the old animation, which would have moved the content
    // had it survived.
    frames(60);
    EXPECT_EQ(view_->contentOffset(), Vec2(0, -50));
    EXPECT_FALSE(view_->isAnimating());
}

TEST_F(ScrollViewTest, AFingerCatchesAnAnimation) {
    view_->setContentOffsetInDuration({0, kTop}, 1.0f);
    frames(10);
    down(kViewCentre);
    // Read after down() has run its frame, so it is the offset at which the finger holds the
    // content.
    Vec2 caught = view_->contentOffset();
    frames(30);
    EXPECT_EQ(view_->contentOffset(), caught);
    up(kViewCentre);
}

TEST_F(ScrollViewTest, AnOffsetSetWhileReportingAScrollIsTheOneThatStays) {
    // An owner that keeps its content from leaving the bottom edge, reading and correcting the
    // offset from inside the report.
    struct Clamp : engine::ScrollViewDelegate {
        std::vector<float> seen;
        void didScroll(ScrollView& view) override {
            seen.push_back(view.contentOffset().y);
            // Setting the offset here reports again from inside the report. The nested call sees
            // 0, which is not above 0, so it ends there; that is why seen holds 80, then 0.
            if (view.contentOffset().y > 0) view.setContentOffset({0, 0});
        }
    } clamp;
    view_->setDelegate(&clamp);

    view_->setContentOffset({0, 80});
    EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
    EXPECT_EQ(clamp.seen, (std::vector<float>{80, 0}));

    view_->setContentOffset({0, -40});
    down(kViewCentre);
    for (int i = 1; i <= 4; ++i) {
        // Uncorrected, 120 of finger travel would take the offset from -40 to 80.
        move(kViewCentre + Vec2(0, 30.f * i));
        EXPECT_LE(view_->contentOffset().y, 0) << "step " << i;
    }
    up(kViewCentre + Vec2(0, 120));
    EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
    // clamp is a local and dies before the view, so the view must not keep pointing to it.
    view_->setDelegate(nullptr);
}

// The release brings the last stretch of the finger's path; a listener that drops the view
// on that scroll must not leave the release reading a freed view.
TEST_F(ScrollViewTest, AViewDroppedByTheReleaseScrollIsLeftAlone) {
    down(kViewCentre);
    move(kViewCentre + Vec2(0, 40));
    // Installed after the first move so that the removal happens on the release's scroll.
    view_->setOnScroll([](ScrollView& v) { v.removeFromParent(); });
    ScrollView* dropped = view_.get();
    // Gives up the test's own reference, so that the removal is not masked by one held here. The
    // raw pointer is from then on compared as an address and not followed.
    view_ = nullptr;
    up(kViewCentre + Vec2(0, 80));
    for (const auto& child : scene().children()) EXPECT_NE(child.get(), dropped);
}

TEST_F(ScrollViewTest, BoundsKeepShortContentAtTheTopLeft) {
    struct BoundsCase {
        Size content;
        Vec2 min, max;
    };
    // The lower bound is view size minus content size: 300 - 1000 = -700, 400 - 1000 = -600.
    // Content 120 high fits, so both bounds are 300 - 120 = 180, which puts its top at the view's
    // top.
    const BoundsCase cases[] = {
        {{400, 1000}, {0, kTop}, {0, 0}},
        {{400, 120}, {0, 180}, {0, 180}},
        {{1000, 300}, {-600, 0}, {0, 0}},
    };
    for (const BoundsCase& c : cases) {
        view_->container()->setContentSize(c.content);
        EXPECT_EQ(view_->minContentOffset(), c.min) << c.content.width << "x" << c.content.height;
        EXPECT_EQ(view_->maxContentOffset(), c.max) << c.content.width << "x" << c.content.height;
    }
    view_->container()->setContentSize({400, 120});
    view_->setDirection(ScrollDirection::Both);
    // Content as wide as the view has 0 for both x bounds, so 35 becomes 0 when both directions
    // scroll.
    EXPECT_EQ(view_->clampedOffset({35, -400}), Vec2(0, 180));
    view_->setDirection(ScrollDirection::Vertical);
    EXPECT_EQ(view_->clampedOffset({35, -400}), Vec2(35, 180)) << "x is not the view's to move";
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewRectangle) {
    auto picture = engine::Sprite::create("scroll-test-picture.png");
    picture->setPosition(200, 500);
    view_->container()->addChild(picture.get());
    auto outside = engine::Sprite::create("scroll-test-picture.png");
    scene().addChild(outside.get());

    views_test::RecordingBackend backend;
    director().drawFrame(backend);
    ASSERT_EQ(backend.clips.size(), 1u);
    EXPECT_EQ(backend.clips[0], engine::Rect(100, 200, 400, 300));
    EXPECT_EQ(backend.openClips(), 0);
    ASSERT_EQ(backend.draws.size(), 2u);
    // The sprite in the container is drawn inside the clip; the one added to the scene after the
    // view is drawn once the clip is popped.
    EXPECT_EQ(backend.draws[0].clipDepth, 1);
    EXPECT_EQ(backend.draws[1].clipDepth, 0);

    view_->setVisible(false);
    director().drawFrame(backend);
    EXPECT_TRUE(backend.clips.empty());
}

TEST_F(ScrollViewTest, DescriptionCarriesTheOffset) {
    // -250.5 is exact in binary floating point, so the text can be matched literally.
    view_->setContentOffset({0, -250.5f});
    engine::JsonWriter out;
    view_->describe(out);
    EXPECT_NE(out.str().find("\"type\":\"ScrollView\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"offset\":[0,-250.5]"), std::string::npos) << out.str();
}

}  // namespace
