// The fill-in tips: their price, the flying "-1", their texts, the refusal without points, the
// advertisement on every second use of each tip, and the rating reward of the message box.
#include "tests/game/fillin_test_support.h"

namespace {

using fillin_test::FillInTest;

// Each test puts points on the player, starts a pass, taps a tip button and then reads three
// places: the score in memory, the stored settings and what the layer shows. The helpers work on
// the current pass, so startPass must come before them. Sounds and host calls are drained as they
// are read, so an expected list covers just what happened since the previous read. Virtual time
// moves only with taps and waits, which lets a test look in the middle of an animation.
class FillInTipsTest : public FillInTest {
  protected:
    void tapMeanTip() { game().tap(layer()->meanTipBtn->worldAnchorPosition()); }
    void tapTitleTip() { game().tap(layer()->titleTipBtn->worldAnchorPosition()); }
    // Null both when no child has the tag and when the child is not a label, so callers assert on
    // it before reading the text.
    engine::Label* tipText(int tag) const {
        return dynamic_cast<engine::Label*>(layer()->getChildByTag(tag));
    }
    // The message boxes on the layer (the bar "tip_bg.png").
    std::vector<engine::Sprite*> tipBoxes() const {
        // Looks at direct children of the layer only. The pointers are borrowed and dangle once a
        // box has left the layer.
        std::vector<engine::Sprite*> boxes;
        for (const auto& child : layer()->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->imageName() == "tip_bg.png") boxes.push_back(sprite);
        }
        return boxes;
    }
};

TEST_F(FillInTipsTest, TheMeaningTipCostsAPointThatFliesOffAndShowsTheLinesMeaning) {
    // Set before the pass starts, so the score line opens on 12 and the delay in its update can be
    // seen.
    g_userData.allScore = 12;
    ggxs_GameLayer* pass = startPass(1);
    tapMeanTip();
    EXPECT_EQ(effects(), std::vector<std::string>{"money.mp3"});
    // Paid and saved with the tap; the score line follows when the "-1" has flown.
    EXPECT_EQ(g_userData.allScore, 11);
    // storedInt gives -1 for a key never written, so these two values also prove that the tap
    // saved.
    EXPECT_EQ(storedInt("All_Score"), 11);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), 1);
    EXPECT_EQ(labelText(ggxs_GameLayer::kScoreLabelTag), "12");
    auto* fly = dynamic_cast<engine::Label*>(pass->getChildByTag(ggxs_GameLayer::kScoreFlyTag));
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->string(), "-1");
    EXPECT_EQ(fly->fontSize(), 30);
    EXPECT_EQ(fly->color(), engine::colors::black);

    engine::Label* meaning = tipText(ggxs_GameLayer::kMeanTipTag);
    ASSERT_NE(meaning, nullptr);
    // Pass 1 plays row 0, whose explain text is "E0".
    EXPECT_EQ(meaning->string(), "E0");
    EXPECT_EQ(meaning->fontSize(), 34);
    EXPECT_EQ(meaning->color(), engine::colors::black);
    EXPECT_EQ(meaning->dimensions(), engine::Size(661.5f, 120));
    EXPECT_EQ(meaning->horizontalAlignment(), engine::HorizontalAlign::Center);
    EXPECT_EQ(meaning->localZOrder(), 2);
    // The text starts left of the screen and slides in to x 360.
    EXPECT_LT(meaning->positionX(), 0);

    // Just past the 0.8 s flight. The layer has dropped the "-1" by then, so fly must not be used
    // after this wait.
    game().wait(0.85);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kScoreFlyTag), nullptr);
    EXPECT_EQ(labelText(ggxs_GameLayer::kScoreLabelTag), "11");
    game().wait(0.2);
    EXPECT_EQ(meaning->position(), engine::Vec2(360, 1050));
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kTitleTipTag), nullptr);
}

TEST_F(FillInTipsTest, TheFlyingPointRisesSeventyPointsInEightTenthsOfASecond) {
    startPass(1);
    tapTitleTip();
    engine::Node* fly = layer()->getChildByTag(ggxs_GameLayer::kScoreFlyTag);
    ASSERT_NE(fly, nullptr);
    // One frame of the 0.8 s rise has passed with the tap.
    EXPECT_NEAR(fly->positionX(), 200, 1e-3);
    // At 60 frames a second the rise takes 48 frames, so one frame lifts it 70/48, about 1.46. The
    // 0.4 s wait below adds 24 frames, which makes 25/48 of the way, about 36.5.
    EXPECT_NEAR(fly->positionY(), 320 + 70.0f / 48, 1e-2);
    game().wait(0.4);
    EXPECT_NEAR(fly->positionY(), 320 + 70.0f * 25 / 48, 1e-2);
}

struct TitleCase {
    const char* author;
    const char* shown;
};

class FillInTitleTest : public FillInTipsTest, public ::testing::WithParamInterface<TitleCase> {
    // Skips the launch on 100 rows, because the test launches on its own single row. Until it does
    // there is no game session, so launch must come first.
    void SetUp() override {}
};

TEST_P(FillInTitleTest, TheTitleTipShowsTheTitleAndAnyAuthorSixBlanksApart) {
    GgxsTableRow row = fillin_test::generatedRow(0);
    row.author = GetParam().author;
    launch({row});
    startPass(1);
    tapTitleTip();
    engine::Label* title = tipText(ggxs_GameLayer::kTitleTipTag);
    ASSERT_NE(title, nullptr);
    // An empty author drops the six blanks too: "T0", with nothing trailing.
    EXPECT_EQ(title->string(), GetParam().shown);
    EXPECT_EQ(title->fontSize(), 40);
    EXPECT_EQ(title->dimensions(), engine::Size(661.5f, 120));
    EXPECT_EQ(title->localZOrder(), 2);
    game().wait(1.1);
    EXPECT_EQ(title->position(), engine::Vec2(360, 1100));
}

INSTANTIATE_TEST_SUITE_P(Authors, FillInTitleTest,
                         ::testing::Values(TitleCase{"A0", "T0      A0"}, TitleCase{"", "T0"}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // author text is not used itself. An empty author's first character
                             // is the terminating zero, which picks "NoAuthor".
                             return std::string(info.param.author[0] ? "WithAuthor" : "NoAuthor");
                         });

TEST_F(FillInTipsTest, EachTipIsChargedEveryTimeAndItsEverySecondUseShowsAnAdvertisement) {
    g_userData.allScore = 20;
    startPass(1);
    // Uses: mean 1, title 1, mean 2, title 2, mean 3, mean 4, title 3.
    const struct {
        bool mean;
        // Host calls expected from this use alone. The second use overall is the first title tip
        // and expects none, which shows that the two tips count separately.
        std::vector<int> codes;
    } uses[] = {{true, {}}, {false, {}}, {true, {0}}, {false, {0}},
                {true, {}}, {true, {0}}, {false, {}}};
    int score = 20;
    for (const auto& use : uses) {
        if (use.mean) {
            tapMeanTip();
        } else {
            tapTitleTip();
        }
        score -= 1;
        EXPECT_EQ(hostCodes(), use.codes);
        EXPECT_EQ(g_userData.allScore, score);
        // Outlasts the 0.8 s flight, so the score line has caught up before the next tap.
        game().wait(0.9);
    }
    EXPECT_EQ(ggxs_GameLayer::meanTipUseCount, 4);
    EXPECT_EQ(ggxs_GameLayer::titleTipUseCount, 3);
    // Seven uses at one point each: 20 - 7 = 13.
    EXPECT_EQ(storedInt("All_Score"), 13);
    EXPECT_EQ(labelText(ggxs_GameLayer::kScoreLabelTag), "13");
    // The finish dialogs' counter is a different one.
    EXPECT_EQ(GameLayer::adsCallCount, 0);
}

TEST_F(FillInTipsTest, WithOnePointATipSucceedsAndTheNextIsRefusedWithTheRatingOffer) {
    g_userData.allScore = 1;
    ggxs_GameLayer* pass = startPass(1);
    tapTitleTip();
    EXPECT_EQ(g_userData.allScore, 0);
    // Drops the sound of the paid tip, so that the next list holds the refusal's alone.
    effects();

    tapMeanTip();
    EXPECT_EQ(effects(), std::vector<std::string>{"alert.mp3"});
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedInt("All_Score"), 0);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kMeanTipTag), nullptr);
    // A refused tap does not count towards the next advertisement.
    EXPECT_EQ(ggxs_GameLayer::meanTipUseCount, 0);
    EXPECT_TRUE(hostCodes().empty());

    const std::vector<engine::Sprite*> boxes = tipBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    engine::Sprite* box = boxes[0];
    EXPECT_EQ(box->localZOrder(), 10);
    EXPECT_EQ(box->position(), engine::Vec2(360, 920));
    EXPECT_EQ(spritesNamed(box, "tip_noScore.png"), 1);
    // The button sits in a menu inside the box. Without such a menu this stays null and the
    // assertion below ends the test.
    engine::MenuItem* rate = nullptr;
    for (const auto& child : box->children())
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
            rate = dynamic_cast<engine::MenuItem*>(menu->children()[0].get());
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(game_test::GameSession::normalPicture(*rate), "mark_btn1.png");
    EXPECT_EQ(rate->position(), engine::Vec2(630, 50));

    // It grows in, pauses, rises to the top and goes: the rating button pays 50 points.
    game().wait(0.85);
    // The box must be at full size before the tap, since the button's place on screen depends on
    // the box's scale.
    EXPECT_NEAR(box->scale(), 1.0f, 1e-4);
    game().tap(rate->worldAnchorPosition());
    EXPECT_EQ(hostCodes(), std::vector<int>{2});
    EXPECT_EQ(g_userData.allScore, 50);
    EXPECT_EQ(storedInt("All_Score"), 50);
    // Unlike a payment, the reward reaches the score line at once.
    EXPECT_EQ(labelText(ggxs_GameLayer::kScoreLabelTag), "50");
    game().wait(1.0 + 1.5);
    EXPECT_EQ(box->position(), engine::Vec2(360, 1230));
    // The box is gone after this wait, so box and rate dangle from here on.
    game().wait(2.6);
    EXPECT_TRUE(tipBoxes().empty());
}

// Quick taps never overdraw the score nor get a tip for free, even while the "-1" of an
// earlier use is still flying.
TEST_F(FillInTipsTest, QuickRepeatedTapsPayOncePerUseAndNeverGoBelowZero) {
    g_userData.allScore = 2;
    ggxs_GameLayer* pass = startPass(1);
    // The taps come a few frames apart, well inside one 48-frame flight. Two points pay for the
    // first two and the other two are refused.
    for (int i = 0; i < 4; ++i) tapMeanTip();
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedInt("All_Score"), 0);
    EXPECT_EQ(ggxs_GameLayer::meanTipUseCount, 2);
    const std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "money.mp3"), 2);
    EXPECT_EQ(count(sounds, "alert.mp3"), 2);
    // One "-1" at a time.
    int flying = 0;
    // Counted by hand, because getChildByTag returns a single child and would hide a second "-1".
    for (const auto& child : pass->children())
        if (child->tag() == ggxs_GameLayer::kScoreFlyTag) ++flying;
    EXPECT_EQ(flying, 1);

    game().wait(1.0);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(labelText(ggxs_GameLayer::kScoreLabelTag), "0");
}

}  // namespace
