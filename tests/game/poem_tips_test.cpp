// What the puzzle sells and shows: the head-up display, the three tips, the message box and
// its rating reward, praise and the advertisement counter.
#include "game/dialogs/w_scroll_label.h"
#include "poem_test_support.h"

namespace poem_test {
namespace {

// Resting places of the three tip buttons, as ControlRowSlidesInAfterASecond pins them. The tests
// press by these coordinates, so a tap reaches a button only once the control row has slid in, and
// a changed layout has to be followed here.
constexpr engine::Vec2 kTitleTip{400, 915};
constexpr engine::Vec2 kMeanTip{520, 915};
constexpr engine::Vec2 kSearchTip{640, 915};

// Gives the tip tests one known poem and a chosen number of points. Several tests compare both
// g_userData.allScore, the live score, and storedScore(), the saved one, because a paid tip has to
// change the two together.
class PoemTipsTest : public PoemTest {
  protected:
    // A four-line poem of grade 2 (one character pre-placed of ten): plenty of moves.
    GameLayer* pass(int score) {
        // Set before the pass starts, because the score label built with the layer shows this
        // number.
        g_userData.allScore = score;
        setPoems({poemRow("登鹳雀楼", "王之涣",
                          {"白日依山尽，", "黄河入海流。", "欲穷千里目，", "更上一层楼。"})});
        GameLayer* layer = startSettledPass(2, 1);
        // Reading the sounds or the host codes also empties their log. Dropping what the start of
        // the pass produced lets a test compare exactly what its own taps cause.
        effects();
        hostCodes();
        return layer;
    }
    // Takes the first tile in the layer's own order that is not on its home cell, so which tile
    // comes back depends on the deal. The result is null once the board is solved.
    Box* someMisplacedTile(const GameLayer& layer) {
        for (Box* box : layer.allBoxes) {
            if (!inPlace(layer, box)) return box;
        }
        return nullptr;
    }
    // The default of -1 cannot be mistaken for a real score of 0, so a test that expects 0 fails
    // if the key was never written.
    int storedScore() { return engine::settings().getInt("All_Score", -1); }
    // Message boxes on the layer showing `picture`.
    std::size_t messages(GameLayer* layer, const std::string& picture) {
        return spritesNamed(layer, picture).size();
    }
};

TEST_F(PoemTipsTest, HeadUpDisplayShowsScoreAndMoves) {
    GameLayer* layer = pass(37);
    auto* gold = dynamic_cast<engine::Sprite*>(layer->getChildByTag(GameLayer::kGoldIconTag));
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->imageName(), "gold.png");
    EXPECT_EQ(gold->position(), engine::Vec2(420, 1245));
    auto* score = dynamic_cast<engine::Label*>(layer->getChildByTag(GameLayer::kScoreLabelTag));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->string(), "37");
    EXPECT_EQ(score->fontSize(), 28);
    EXPECT_EQ(score->color(), engine::colors::yellow);
    EXPECT_EQ(score->position(), engine::Vec2(470, 1245));
    auto* caption = dynamic_cast<engine::Sprite*>(layer->getChildByTag(GameLayer::kStepCaptionTag));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->imageName(), "bushu_txt.png");
    EXPECT_EQ(caption->position(), engine::Vec2(225, 1245));
    auto* moves = dynamic_cast<engine::Label*>(layer->getChildByTag(GameLayer::kStepLabelTag));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->position(), engine::Vec2(320, 1245));
    // The budget is read from the layer instead of being worked out here, so a change of the move
    // formula leaves this test alone. Before the first move both numbers of the label are equal,
    // as in "20/20" for a budget of 20.
    const int budget = layer->leftStep;
    EXPECT_EQ(moves->string(), std::to_string(budget) + "/" + std::to_string(budget));
}

TEST_F(PoemTipsTest, ControlRowSlidesInAfterASecond) {
    setPoems({gridPoem(1, 3), gridPoem(2, 6)});
    // Uses startPass and not startSettledPass, because the row has to be seen while it is still
    // off the screen.
    GameLayer* layer = startPass(1, 2);
    engine::Node* menu = layer->getChildByTag(GameLayer::kCtrlMenuTag);
    engine::Node* bar = layer->getChildByTag(GameLayer::kCtrlBackgroundTag);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(bar, nullptr);
    // Both start 720 to the left of their final place. The menu ends at x 0 and so starts at -720;
    // the bar is placed by its middle, ends at 360 and so starts at 360 - 720 = -360.
    EXPECT_EQ(menu->position(), engine::Vec2(-720, 0));
    EXPECT_EQ(bar->position(), engine::Vec2(-360, 915));
    EXPECT_EQ(layer->getChildByTag(GameLayer::kBoardBackgroundTag)->position(),
              engine::Vec2(360, 600));
    // Brackets the slide: nothing has moved after 0.9 s, and 0.7 s later, 1.6 s into the pass, the
    // row is at rest.
    wait(0.9);
    EXPECT_EQ(menu->position(), engine::Vec2(-720, 0));
    wait(0.7);
    EXPECT_EQ(menu->position(), engine::Vec2(0, 0));
    EXPECT_EQ(bar->position(), engine::Vec2(360, 915));
    // Meaning, title, search, play again, back.
    ASSERT_EQ(menu->childCount(), 5u);
    EXPECT_EQ(menu->children()[0].get(), layer->meanTipBtn);
    EXPECT_EQ(menu->children()[1].get(), layer->titleTipBtn);
    EXPECT_EQ(menu->children()[2].get(), layer->searchTipBtn);
    EXPECT_EQ(layer->meanTipBtn->position(), kMeanTip);
    EXPECT_EQ(layer->titleTipBtn->position(), kTitleTip);
    EXPECT_EQ(layer->searchTipBtn->position(), kSearchTip);
    EXPECT_EQ(menu->children()[3]->position(), engine::Vec2(280, 915));
    EXPECT_EQ(menu->children()[4]->position(), engine::Vec2(100, 915));
    // The first-pass hint belongs to grade 1, pass 1 only.
    EXPECT_EQ(layer->getChildByTag(GameLayer::kHintOrMeaningTag), nullptr);
}

TEST_F(PoemTipsTest, TitleTipCostsOnePointOncePerPass) {
    // Exactly the price of the title tip, so the payment goes down to 0 and shows that the last
    // point may be spent.
    GameLayer* layer = pass(1);
    tap(kTitleTip);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedScore(), 0);
    std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "money.mp3"), 1);
    auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(GameLayer::kTitleTipTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "登鹳雀楼      王之涣");
    EXPECT_EQ(title->fontSize(), 36);
    EXPECT_EQ(title->dimensions(), (engine::Size{661.5f, 120}));
    EXPECT_EQ(title->color(), engine::colors::black);
    EXPECT_EQ(title->localZOrder(), 2);
    EXPECT_EQ(labelText(layer->getChildByTag(GameLayer::kScoreLabelTag)), "0");
    // The paid point floats up from the button.
    engine::Label* change = labelWithText(layer, "-1");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->localZOrder(), 1000);
    EXPECT_NEAR(change->positionX(), kTitleTip.x, 0.01);
    // The title is still on its way when it is created; its final place can be read only after
    // this wait.
    wait(1.2);
    EXPECT_FLOAT_EQ(title->positionX(), 360);
    EXPECT_FLOAT_EQ(title->positionY(), 750);  // a four-line poem
    // The floating "-1" removes itself, at the latest 1.7 s after the press.
    wait(0.5);
    EXPECT_EQ(labelWithText(layer, "-1"), nullptr);

    // Used once: a second press does nothing.
    g_userData.allScore = 10;
    tap(kTitleTip);
    EXPECT_EQ(g_userData.allScore, 10);
    EXPECT_TRUE(effects().empty());

    // With one point left the meaning tip is refused, and that was its one use.
    g_userData.allScore = 1;
    tap(kMeanTip);
    EXPECT_EQ(g_userData.allScore, 1);
    sounds = effects();
    EXPECT_EQ(count(sounds, "alert.mp3"), 1);
    EXPECT_EQ(count(sounds, "money.mp3"), 0);
    EXPECT_EQ(messages(layer, "tip_noScore.png"), 1u);
    EXPECT_EQ(messages(layer, "mark_btn1.png"), 1u);
    // Five points would pay for the tip, so the silence that follows shows that the refused press
    // already used it up.
    g_userData.allScore = 5;
    tap(kMeanTip);
    EXPECT_EQ(g_userData.allScore, 5);
    EXPECT_TRUE(effects().empty());
}

// With eight lines the title rests at 780 instead of the 750 of a four-line poem.
TEST_F(PoemTipsTest, TitleOfALongPoemSitsHigher) {
    g_userData.allScore = 5;
    setPoems({gridPoem(8, 4)});
    GameLayer* layer = startSettledPass(2, 1);
    tap(kTitleTip);
    wait(1.2);
    auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(GameLayer::kTitleTipTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), engine::Vec2(360, 780));
    EXPECT_EQ(title->string(), "grid      author");
    // A new pass takes the title away.
    layer->internalNextPass();
    EXPECT_EQ(layer->getChildByTag(GameLayer::kTitleTipTag), nullptr);
}

// Boards of 4, 6, 7 and 8 lines (the shipped 兵车行 parts have 7): the title keeps its place
// where that is clear of the tiles, and is never drawn over the top row.
TEST_F(PoemTipsTest, TheTitleNeverCoversTheBoardsTopRow) {
    const struct {
        int lines;
        float laidOut;
    } cases[] = {{4, 750}, {6, 780}, {7, 780}, {8, 780}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        // Refilled in each round, since the title tip of the round before took a point.
        g_userData.allScore = 5;
        setPoems({gridPoem(c.lines, 8)});
        GameLayer* layer = startSettledPass(4, 1);
        tap(kTitleTip);
        wait(1.2);
        auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(GameLayer::kTitleTipTag));
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->positionX(), 360);
        float top = 0;
        // Collects the upper edge of the highest tile from the bounding boxes, so the check
        // follows the real tile size and not a computed row position.
        for (Box* tile : layer->allBoxes) top = std::max(top, tile->boundingBox().maxY());
        // The title is a single line centred on its position, so half the font size below it is
        // its lower edge. At 780 with size 36 the text runs from 762 to 798, clear of the 860
        // tested next.
        EXPECT_GE(title->positionY() - title->fontSize() * 0.5f, top) << "tiles end at " << top;
        // Still on the board, below the control row.
        EXPECT_LE(title->positionY() + title->fontSize() * 0.5f, 860);
        // For seven lines the exact height is left open; the title only has to keep within the two
        // bounds above.
        if (c.lines != 7) {
            EXPECT_FLOAT_EQ(title->positionY(), c.laidOut);
        }
    }
}

TEST_F(PoemTipsTest, ATitleTooLongForOneLineIsSetSmallerAndKeepsTheNameWhole) {
    // At the usual size the author's name would break in two, its end over the top row.
    g_userData.allScore = 5;
    // Title and author have 14 + 3 = 17 characters with six spaces between. If a character is as
    // wide as the font size, 17 × 36 = 612 of the 661.5 are gone before the spaces are counted.
    PoemTableRow row = gridPoem(8, 8, "登柳州城楼寄漳汀封连四州刺史");
    row.author = "柳宗元";
    setPoems({row});
    GameLayer* layer = startSettledPass(4, 1);
    tap(kTitleTip);
    wait(1.2);
    auto* title = dynamic_cast<engine::Label*>(layer->getChildByTag(223));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "登柳州城楼寄漳汀封连四州刺史      柳宗元");
    // The layout is asked for its real line count, because the string itself looks the same
    // whether it wraps or not. The size may shrink to 30 but no further, and the label's box and
    // place stay those of a short title.
    EXPECT_EQ(title->layout().lines.size(), 1u);
    EXPECT_LT(title->fontSize(), 36);
    EXPECT_GE(title->fontSize(), 30);
    EXPECT_EQ(title->dimensions(), (engine::Size{661.5f, 120}));
    EXPECT_EQ(title->position(), engine::Vec2(360, 780));
}

TEST_F(PoemTipsTest, MeaningTipCostsTwoAndShowsTheExplanation) {
    // Exactly the price of the meaning tip, so a successful payment leaves 0.
    GameLayer* layer = pass(2);
    tap(kMeanTip);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedScore(), 0);
    EXPECT_EQ(count(effects(), "money.mp3"), 1);
    auto* panel = dynamic_cast<engine::Sprite*>(layer->getChildByTag(GameLayer::kHintOrMeaningTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->imageName(), "mean_bg.png");
    // The scroll label is the panel's only child, which is why index 0 can be taken below.
    ASSERT_EQ(panel->childCount(), 1u);
    auto* text = dynamic_cast<wScrollLabel*>(panel->children()[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->position(), engine::Vec2(20, 20));
    EXPECT_EQ(text->localZOrder(), 23333);
    EXPECT_EQ(text->contentSize(), (engine::Size{700, 280}));
    EXPECT_EQ(text->textLabel()->string(), "【译文】\nexplain 登鹳雀楼");
    EXPECT_EQ(text->textLabel()->fontSize(), 28);
    EXPECT_EQ(text->textLabel()->color(), (engine::Color3{244, 245, 207}));
    // The panel slides in as well, and its place is final only after about a second.
    wait(1.1);
    EXPECT_EQ(panel->position(), engine::Vec2(360, 1120));
    tap(kMeanTip);
    EXPECT_EQ(count(effects(), "money.mp3"), 0);
}

TEST_F(PoemTipsTest, SearchTipNeedsASelectionAndBringsTheRightTile) {
    GameLayer* layer = pass(2);
    // No selection: only the message, for free and silent.
    tap(kSearchTip);
    EXPECT_EQ(g_userData.allScore, 2);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(messages(layer, "sel_first_tip.png"), 1u);
    EXPECT_EQ(messages(layer, "mark_btn1.png"), 0u);

    Box* selected = someMisplacedTile(*layer);
    ASSERT_NE(selected, nullptr);
    // Cell, expected character and moves are noted before the press, because the search moves the
    // selected tile to another cell and selected->col and selected->row change with it.
    const int col = selected->col;
    const int row = selected->row;
    const std::string want = layer->qipan.answerAt(col, row);
    const int moves = layer->leftStep;
    tapNode(selected);
    // Drops the sound of selecting, so that the next reading holds only what the search tip plays.
    effects();
    tap(kSearchTip);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedScore(), 0);
    EXPECT_EQ(count(effects(), "money.mp3"), 1);
    // Lets the tiles finish their flight before positions and states are read.
    wait(0.7);
    const Box* brought = layer->qipan.boxAt(col, row);
    // Compared by character and not by tile, since a poem may hold the same character twice and
    // either tile would be right.
    EXPECT_EQ(std::string(brought->zi), want);
    EXPECT_EQ(brought->state, BOX_STATE_OK);
    EXPECT_EQ(brought->position(), layer->qipan.getPosByIndex(col, row));
    // The tip is paid in points alone, so the number of moves left stays as it was.
    EXPECT_EQ(layer->leftStep, moves);
    EXPECT_FALSE(selected->bSelected);

    // Without points: refused, nothing moves.
    Box* next = someMisplacedTile(*layer);
    ASSERT_NE(next, nullptr);
    tapNode(next);
    effects();
    tap(kSearchTip);
    EXPECT_EQ(count(effects(), "alert.mp3"), 1);
    wait(0.7);
    EXPECT_FALSE(inPlace(*layer, next));
}

TEST_F(PoemTipsTest, SearchThatFindsNoTileChargesNothing) {
    GameLayer* layer = pass(10);
    Box* selected = someMisplacedTile(*layer);
    ASSERT_NE(selected, nullptr);
    // The one tile that belongs in the selected cell was already brought by the search tip
    // once; the layer does not look at it again.
    const std::string want = layer->qipan.answerAt(selected->col, selected->row);
    // Marks every tile carrying the wanted character as used, so that even a repeated character
    // leaves the search without a candidate.
    for (Box* box : layer->allBoxes) {
        if (want == box->zi) layer->usedBoxes.push_back(box);
    }
    tapNode(selected);
    effects();
    tap(kSearchTip);
    EXPECT_EQ(g_userData.allScore, 10);
    std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "money.mp3"), 0);
    // The layer must not stay busy after a search without a result, or it would wait for a flight
    // that never starts.
    EXPECT_FALSE(layer->bBusy);
    EXPECT_EQ(labelWithText(layer, "-2"), nullptr);
    EXPECT_TRUE(hostCodes().empty());
}

TEST_F(PoemTipsTest, RatingButtonOfTheMessageBoxPaysFiftyEachPress) {
    GameLayer* layer = pass(0);
    tap(kTitleTip);  // refused: the box comes with the rating button
    ASSERT_EQ(messages(layer, "mark_btn1.png"), 1u);
    wait(0.9);  // grown to full size, still waiting
    // The sprite found is only the button's picture; its parent is the node that gets pressed.
    engine::Node* rate = spritesNamed(layer, "mark_btn1.png")[0]->parent();
    hostCodes();
    // Two presses on the same open box pay 50 each, 0 + 50 + 50 = 100, and each sends code 2 to
    // the host.
    tapNode(rate);
    tapNode(rate);
    EXPECT_EQ(g_userData.allScore, 100);
    EXPECT_EQ(storedScore(), 100);
    EXPECT_EQ(hostCodes(), (std::vector<int>{2, 2}));
    // The score line shows the reward at once.
    EXPECT_EQ(labelText(layer->getChildByTag(GameLayer::kScoreLabelTag)), "100");
}

TEST_F(PoemTipsTest, AdvertisementOnTheThirdAndEighthCall) {
    // Enough for the three tips, which cost 1 + 2 + 2 = 5, so none of them is refused.
    GameLayer* layer = pass(100);
    tap(kTitleTip);
    tap(kMeanTip);
    EXPECT_TRUE(hostCodes().empty());
    tapNode(someMisplacedTile(*layer));
    tap(kSearchTip);
    EXPECT_EQ(hostCodes(), (std::vector<int>{0}));
    // The three paid tips counted as calls 1 to 3, and the third sent code 0 to the host. Calls 4
    // to 7 stay quiet and the eighth sends it again.
    for (int call = 4; call <= 8; ++call) {
        GameLayer::showADS();
        EXPECT_EQ(hostCodes(), call == 8 ? std::vector<int>{0} : std::vector<int>{}) << call;
    }
    EXPECT_EQ(GameLayer::adsCallCount, 8);
}

TEST_F(PoemTipsTest, PraiseOnTheSecondThenEveryEighthFixedTile) {
    GameLayer* layer = pass(0);
    std::vector<int> shownOn;
    // Held, so a new line is never taken for the old one at the same address.
    engine::Ref<engine::Node> last;
    for (int call = 1; call <= 18; ++call) {
        layer->showBiaoYang();
        engine::Node* box = layer->getChildByTag(GameLayer::kPraiseTag);
        // A line stays up for several calls, so only a node different from the last one counts as
        // newly shown.
        if (box && box != last) shownOn.push_back(call);
        last = box;
    }
    // Calls 2, 10 and 18 all leave 2 on division by 8.
    EXPECT_EQ(shownOn, (std::vector<int>{2, 10, 18}));
    auto* box = dynamic_cast<engine::Sprite*>(layer->getChildByTag(GameLayer::kPraiseTag));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->imageName(), "tip_bg.png");
    EXPECT_EQ(box->localZOrder(), 10);
    EXPECT_FLOAT_EQ(box->scale(), 0.5f);
    ASSERT_EQ(box->childCount(), 1u);
    auto* line = dynamic_cast<engine::Label*>(box->children()[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->string() == "praise0" || line->string() == "praise1" ||
                line->string() == "praise2");
    EXPECT_EQ(line->dimensions(), (engine::Size{660, 80}));
    EXPECT_EQ(line->color(), engine::colors::yellow);
    // The last line is still there 7.8 s after it appeared and gone 0.3 s later, so it lives for
    // about eight seconds.
    wait(7.8);
    EXPECT_NE(layer->getChildByTag(GameLayer::kPraiseTag), nullptr);
    wait(0.3);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kPraiseTag), nullptr);
}

TEST_F(PoemTipsTest, PraiseFollowsTheSecondTileFixedInPlay) {
    GameLayer* layer = pass(0);
    int fixed = 0;
    while (fixed < 2) {
        Box* mover = someMisplacedTile(*layer);
        ASSERT_NE(mover, nullptr);
        const int before = static_cast<int>(boxesInState(*layer, BOX_STATE_OK).size());
        swap(mover, occupantOfHome(*layer, mover));
        // Counts by difference, because one swap can bring two tiles home at once and the
        // pre-placed tile must not be counted. Each swap sends the mover home, so the loop comes
        // to an end.
        fixed += static_cast<int>(boxesInState(*layer, BOX_STATE_OK).size()) - before;
        // No praise for the first tile; the swap that fixes the second one brings it.
        EXPECT_EQ(layer->getChildByTag(GameLayer::kPraiseTag) != nullptr, fixed >= 2) << fixed;
    }
}

}  // namespace
}  // namespace poem_test
