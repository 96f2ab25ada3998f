// The help pages before the first poem, the rating prompt and the scrolling label.
#include "engine/scene/scroll_view.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/dialogs/tip_dlg_layer.h"
#include "game/dialogs/w_scroll_label.h"
#include "poem_test_support.h"

namespace poem_test {
namespace {

using DialogHelpTest = PoemTest;

// The pass is started without waiting for it to settle, so the help layer is met with no tiles
// dealt yet. The first poem's two rows have six characters each, punctuation included, which gives
// the 12 boxes expected once the pages are gone.
TEST_F(DialogHelpTest, FirstPoemWaitsBehindFourHelpPages) {
    setPoems({poemRow("静夜思", "李白", {"床前明月光，", "疑是地上霜。"}), gridPoem(2, 4)});
    GameLayer* layer = startPass(1, 1);
    ASSERT_NE(layer, nullptr);
    auto* help = dynamic_cast<TipDlgLayer*>(
        findAll(layer, [](engine::Node* n) { return dynamic_cast<TipDlgLayer*>(n); }).at(0));
    EXPECT_EQ(help->localZOrder(), 6);
    EXPECT_EQ(help->fillColor(), (engine::Color4{56, 56, 56, 200}));
    EXPECT_TRUE(layer->allBoxes.empty());
    // The picture is looked up by tag again for each page, so the test doesn't rely on one sprite
    // surviving a page turn. The empty board is checked on page 4 too: only the tap that closes it
    // may deal the tiles.
    for (int page = 1; page <= 4; ++page) {
        auto* picture =
            dynamic_cast<engine::Sprite*>(help->getChildByTag(TipDlgLayer::kPictureTag));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->imageName(), "h" + std::to_string(page) + ".jpg");
        EXPECT_EQ(picture->position(), engine::Vec2(360, 640));
        ASSERT_EQ(spritesNamed(picture, "helpTip_btn.png").size(), 1u);
        EXPECT_EQ(spritesNamed(picture, "helpTip_btn.png")[0]->position(), engine::Vec2(640, 90));
        EXPECT_TRUE(layer->allBoxes.empty()) << "page " << page;
        // Reading the effects also empties the list. Doing it before every tap means the later
        // count of begin.mp3 covers only what the fourth tap set off.
        effects();
        tap({360, 500});  // anywhere: the pages claim every touch
    }
    // The fourth tap closed the pages and built the pass, with its first-pass hint.
    EXPECT_TRUE(
        findAll(layer, [](engine::Node* n) { return dynamic_cast<TipDlgLayer*>(n); }).empty());
    EXPECT_EQ(layer->allBoxes.size(), 12u);
    EXPECT_EQ(layer->shici.title, "静夜思");
    EXPECT_EQ(count(effects(), "begin.mp3"), 1);
    wait(1.6);
    auto* hint = dynamic_cast<engine::Sprite*>(layer->getChildByTag(GameLayer::kHintOrMeaningTag));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->imageName(), "use_tip.png");
    EXPECT_EQ(hint->position(), engine::Vec2(360, 1110));
    // Play again on the first poem deals again without the pages.
    layer->restart(nullptr);
    // Still 12 and not 24: the restart must drop the old tiles from allBoxes before it deals new
    // ones.
    EXPECT_EQ(layer->allBoxes.size(), 12u);
    EXPECT_TRUE(
        findAll(layer, [](engine::Node* n) { return dynamic_cast<TipDlgLayer*>(n); }).empty());
}

TEST_F(DialogHelpTest, TouchesUnderTheHelpPagesReachNothing) {
    setPoems({gridPoem(2, 4)});
    startPass(1, 1);
    wait(2.0);
    // Drops the sounds made so far, so silence after the taps shows that nothing below reacted.
    // Two taps only turn page 1 to page 3, so the help layer still covers the board for both.
    effects();
    tap({100, 915});  // where the back button will be
    tap({640, 915});
    EXPECT_TRUE(effects().empty());
}

class DialogRatingTest : public PoemTest {
  protected:
    // The music is started and its events thrown away before the prompt opens, so the first
    // musicOps() call afterwards sees only what the prompt did. Host codes are emptied last,
    // leaving only those a button causes.
    SimpleDlgLayer* openPrompt() {
        setPoems({gridPoem(2, 4)});
        layer_ = startSettledPass(2, 1);
        engine::audio().playMusic("bg.mp3");
        engine::audio().takeEvents();
        layer_->showGoodMarkDlg();
        auto* prompt =
            dynamic_cast<SimpleDlgLayer*>(layer_->getChildByTag(GameLayer::kGoodMarkDlgTag));
        hostCodes();
        return prompt;
    }
    // Index 0 is cancel and 1 is ok, in the order the menu holds its children.
    engine::MenuItem* button(SimpleDlgLayer* prompt, int i) {
        return dynamic_cast<engine::MenuItem*>(prompt->buttonMenu()->children()[i].get());
    }
    // Takes every pending audio event but returns only the music ones, so button sounds can't
    // upset the comparisons. Each call reports just what happened since the last one.
    std::vector<std::string> musicOps() {
        std::vector<std::string> ops;
        for (const auto& e : engine::audio().takeEvents()) {
            if (e.op != "effect") ops.push_back(e.op);
        }
        return ops;
    }
    GameLayer* layer_ = nullptr;
};

TEST_F(DialogRatingTest, PromptRisesIntoPlaceAndPausesMusic) {
    SimpleDlgLayer* prompt = openPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->localZOrder(), 666);
    EXPECT_EQ(prompt->fillColor(), (engine::Color4{56, 56, 56, 56}));
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause_music"}));
    engine::Sprite* picture = spritesNamed(prompt, "goodmarkDlg.png").at(0);
    // No time has passed since opening, so this is the starting place, below the screen. The
    // picture then climbs 800 units, from -300 to 500, within 0.35 s.
    EXPECT_EQ(picture->position(), engine::Vec2(360, -300));
    wait(0.35);
    EXPECT_EQ(picture->position(), engine::Vec2(360, 500));
    // Cancel above ok, in a menu on the picture.
    EXPECT_EQ(prompt->buttonMenu()->parent(), picture);
    EXPECT_EQ(prompt->buttonMenu()->position(),
              engine::Vec2(picture->contentSize().width * 0.5f, 130));
    EXPECT_GT(button(prompt, 0)->positionY(), button(prompt, 1)->positionY());
    // Touches elsewhere go nowhere.
    tap({40, 1240});
    EXPECT_NE(layer_->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
}

TEST_F(DialogRatingTest, ASecondPromptNeverStacks) {
    SimpleDlgLayer* prompt = openPrompt();
    musicOps();
    layer_->showGoodMarkDlg();
    EXPECT_EQ(layer_->getChildByTag(GameLayer::kGoodMarkDlgTag), prompt);
    // A lookup by tag returns a single node and would not reveal a second prompt, so the layers
    // are counted as well.
    EXPECT_EQ(
        findAll(layer_, [](engine::Node* n) { return dynamic_cast<SimpleDlgLayer*>(n); }).size(),
        1u);
    EXPECT_TRUE(musicOps().empty());
}

TEST_F(DialogRatingTest, OkOpensTheStoreAndRemembersAtOnce) {
    SimpleDlgLayer* prompt = openPrompt();
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause_music"}));
    // Twice the time allowed for the rise, so the button is at rest on the screen when it is
    // tapped.
    wait(0.7);
    tapNode(button(prompt, 1));
    EXPECT_EQ(hostCodes(), (std::vector<int>{2}));
    // The flag must be set in memory and in the settings right after the tap, with no wait
    // between. The false default makes a missing key fail the check.
    EXPECT_TRUE(g_userData.bGoodMark);
    EXPECT_TRUE(engine::settings().getBool("GoodMark_Flag", false));
    EXPECT_EQ(layer_->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"resume_music"}));
}

TEST_F(DialogRatingTest, CancelOnlyCloses) {
    SimpleDlgLayer* prompt = openPrompt();
    wait(0.7);
    tapNode(button(prompt, 0));
    EXPECT_TRUE(hostCodes().empty());
    EXPECT_FALSE(g_userData.bGoodMark);
    EXPECT_FALSE(engine::settings().getBool("GoodMark_Flag", false));
    EXPECT_EQ(layer_->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
}

TEST_F(DialogRatingTest, MusicOffStaysOffWhenThePromptCloses) {
    SimpleDlgLayer* prompt = openPrompt();
    musicOps();
    // Switched off after the prompt has already paused the music, so closing has to consult the
    // flag at that moment instead of always resuming.
    g_bBGMusic = false;
    wait(0.7);
    tapNode(button(prompt, 0));
    EXPECT_EQ(musicOps(), std::vector<std::string>{});
}

using DialogScrollLabelTest = PoemTest;

TEST_F(DialogScrollLabelTest, LongTextStartsAtItsTopAndDragsVertically) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "床前明月光，疑是地上霜。";
    auto label = wScrollLabel::createScrollLabel({300, 200}, {255, 255, 255, 0}, text, "Arial", 26);
    ASSERT_NE(label, nullptr);
    label->setTextColor({50, 50, 50});
    scene()->addChild(label);
    label->setPosition(100, 300);
    engine::Label* textLabel = label->textLabel();
    engine::ScrollView* view = label->scrollView();
    EXPECT_EQ(label->contentSize(), (engine::Size{300, 200}));
    EXPECT_EQ(textLabel->color(), (engine::Color3{50, 50, 50}));
    // The view is inset by 5 on each side: 300 - 10 = 290 wide and 200 - 10 = 190 high. The text
    // wraps to that width.
    EXPECT_EQ(textLabel->dimensions().width, 290);
    EXPECT_LE(textLabel->layout().textSize.width, 290);
    EXPECT_GT(textLabel->contentSize().height, 190);
    EXPECT_EQ(view->viewSize(), (engine::Size{290, 190}));
    EXPECT_EQ(view->position(), engine::Vec2(5, 5));
    EXPECT_EQ(view->direction(), engine::ScrollDirection::Vertical);
    // The text's top edge is at the view's top edge.
    const float startY = 190 - textLabel->contentSize().height;
    // Offsets are measured from the bottom, so tall text starts negative: a height of 1190 would
    // give 190 - 1190 = -1000.
    EXPECT_FLOAT_EQ(view->contentOffset().y, startY);
    EXPECT_FLOAT_EQ(view->contentOffset().x, 0);
    // A drag up and to the side reveals more text below, and only moves vertically.
    run().drag({250, 400}, {150, 480}, 0.3);
    EXPECT_GT(view->contentOffset().y, startY);
    // The drag goes 100 sideways but only 80 up, so an unlocked view would clearly have shifted in
    // x.
    EXPECT_FLOAT_EQ(view->contentOffset().x, 0);
    // The background was created with alpha 0, and the text must not inherit that.
    EXPECT_EQ(textLabel->displayedOpacity(), 255);
}

TEST_F(DialogScrollLabelTest, ShortTextSitsAtTheTop) {
    auto label =
        wScrollLabel::createScrollLabel({700, 280}, {255, 255, 255, 0}, "一行", "Arial", 28);
    ASSERT_NE(label, nullptr);
    engine::Label* textLabel = label->textLabel();
    // Guards the check below, which needs text shorter than the 280 - 10 = 270 high view. A height
    // of 40 would then need an offset of 230, positive where long text has a negative one.
    ASSERT_LT(textLabel->contentSize().height, 270);
    // Its top at the top of the view, not at the bottom.
    EXPECT_FLOAT_EQ(label->scrollView()->contentOffset().y + textLabel->contentSize().height, 270);
}

}  // namespace
}  // namespace poem_test
