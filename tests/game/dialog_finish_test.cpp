// The dialog that closes a puzzle or quiz pass: stars, points, saving, layout and buttons.
#include "engine/core/type_name.h"
#include "engine/scene/digit_label.h"
#include "game/dialogs/save_failed_notice.h"
#include "game/dialogs/w_scroll_label.h"
#include "game/screens/list_layer.h"
#include "poem_test_support.h"
#include "tests/support/case_names.h"
#include "tests/support/failing_vfs.h"

namespace poem_test {
namespace {

// Base of the dialog tests. A test deals a pass with pass(), opens the dialog with openFinish()
// and then compares three places that must agree: the dialog's own fields, the player's data in
// g_userData and the values in the settings store.
class DialogFinishTest : public PoemTest {
  protected:
    // A settled pass of grade 2 on a small poem; the dialog is opened by hand with chosen
    // figures where a test needs them.
    GameLayer* pass(int passNum = 1, int poems = 3) {
        std::vector<PoemTableRow> rows;
        for (int i = 1; i <= poems; ++i) {
            rows.push_back(poemRow("title" + std::to_string(i), "author" + std::to_string(i),
                                   {"白日依山尽，", "黄河入海流。"}));
        }
        setPoems(rows);
        GameLayer* layer = startSettledPass(2, passNum);
        // Reading the played sounds also empties their record, so what a test reads later comes
        // from its own actions and not from dealing the pass.
        effects();
        hostCodes();
        return layer;
    }
    // The total is the budget of moves and left is what remains of it; together they decide the
    // stars, and left alone gives the points. No dialog may be open yet, because a second opening
    // is ignored and the old dialog would be returned.
    FinishDlgLayer* openFinish(GameLayer* layer, int total, int left) {
        layer->qipan.stepNum = total;
        layer->leftStep = left;
        layer->showFinishDlg();
        return dialog(layer);
    }
    // Null when no dialog is up, which the tests also use to see that it has gone.
    static FinishDlgLayer* dialog(GameLayer* layer) {
        return dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag));
    }
    // Counts only direct children of the dialog showing the full star; the empty ones use
    // starr2.png.
    static int earnedStars(FinishDlgLayer* dlg) {
        int stars = 0;
        for (const auto& child : dlg->children()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->imageName() == "starr1.png") ++stars;
        }
        return stars;
    }
    // In menu order: 0 is return, 1 is play again, 2 is next. The next button stays in the list
    // when it is hidden, so the indices hold for lost passes too.
    static std::vector<engine::MenuItem*> buttons(FinishDlgLayer* dlg) {
        std::vector<engine::MenuItem*> items;
        for (const auto& child : dlg->buttonMenu()->children()) {
            items.push_back(dynamic_cast<engine::MenuItem*>(child.get()));
        }
        return items;
    }
    // The fallback -1 tells a key that was never written from a stored 0.
    int stored(const std::string& key) { return engine::settings().getInt(key, -1); }
    static std::vector<std::string> eventsAsText() {
        std::vector<std::string> lines;
        // An event without a file keeps the space after its name, so stopping the music reads
        // "stop_music ".
        for (const auto& e : engine::audio().takeEvents()) lines.push_back(e.op + " " + e.file);
        return lines;
    }
};

// The budget, the moves left and the stars they must give. The cases pin both sides of each limit:
// with a budget of 12, having 4, 2 or 1 moves left gives three, two or one stars, while with 13 it
// takes 6, 4 or 2. Four moves left are thus worth three stars at 12 but two at 13.
struct StarsCase {
    int total;
    int left;
    int stars;
};

class DialogFinishStarsTest : public DialogFinishTest,
                              public ::testing::WithParamInterface<StarsCase> {};

TEST_P(DialogFinishStarsTest, StarsFollowMovesLeftAndBudget) {
    const StarsCase& c = GetParam();
    GameLayer* layer = pass();
    // Taken before the dialog opens, because opening it already adds the points.
    const int score = g_userData.allScore;
    FinishDlgLayer* dlg = openFinish(layer, c.total, c.left);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->starNum, c.stars);
    EXPECT_EQ(dlg->score, c.left);
    // Saved at once, before anything is pressed.
    EXPECT_EQ(g_userData.allScore, score + c.left);
    EXPECT_EQ(stored("All_Score"), score + c.left);
    // Keys begin with the grade: 2_1_StarNum is poem 1 of grade 2, and 2_StarNum is the sum over
    // the grade. They are equal here because no other poem has stars yet.
    EXPECT_EQ(stored("2_1_StarNum"), c.stars);
    EXPECT_EQ(stored("2_StarNum"), c.stars);
    // Poem 1 was the newest open one, so poem 2 opens, even in the cases that earn no star.
    EXPECT_EQ(stored("2_EnableQuestionNum"), 2);
    EXPECT_EQ(engine::settings().getBool("Orsek_Data_Existed", false), true);
    // Three stars fall, the earned ones full.
    EXPECT_EQ(earnedStars(dlg), c.stars);
    EXPECT_EQ(spritesNamed(dlg, "starr2.png").size(), static_cast<std::size_t>(3 - c.stars));
    wait(2.5);
    // With no star earned there is no full one to look at, so the empty ones are checked for
    // having landed.
    for (engine::Sprite* star : spritesNamed(dlg, c.stars > 0 ? "starr1.png" : "starr2.png")) {
        EXPECT_FLOAT_EQ(star->positionY(), 1120);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, DialogFinishStarsTest,
    ::testing::Values(StarsCase{12, 5, 3}, StarsCase{13, 5, 2}, StarsCase{12, 4, 3},
                      StarsCase{12, 3, 2}, StarsCase{12, 2, 2}, StarsCase{12, 1, 1},
                      StarsCase{12, 0, 0}, StarsCase{13, 6, 3}, StarsCase{13, 4, 2},
                      StarsCase{13, 3, 1}, StarsCase{13, 2, 1}, StarsCase{13, 1, 0},
                      StarsCase{13, 0, 0}),
    [](const auto& info) {
        return test_support::caseName("budget", info.param.total, "left", info.param.left);
    });

TEST_F(DialogFinishTest, SolvedPoemShowsItsTextAndSlidesIn) {
    GameLayer* layer = pass();
    FinishDlgLayer* dlg = openFinish(layer, 12, 5);
    EXPECT_EQ(dlg->localZOrder(), 666);
    EXPECT_EQ(dlg->fillColor(), (engine::Color4{56, 56, 56, 180}));
    engine::Node* bg = dlg->background();
    // The background starts below the window and slides up to y = 640; the positions of its
    // children are relative to it and do not change on the way.
    EXPECT_EQ(bg->position(), engine::Vec2(360, -700));
    engine::Label* title = labelWithText(bg, "title1");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), engine::Vec2(360, 1060));
    EXPECT_EQ(title->color(), engine::colors::yellow);
    engine::Label* author = labelWithText(bg, "author1");
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->position(), engine::Vec2(430, 1014));
    auto texts = findAll(bg, [](engine::Node* n) { return dynamic_cast<wScrollLabel*>(n); });
    ASSERT_EQ(texts.size(), 1u);
    auto* text = static_cast<wScrollLabel*>(texts[0]);
    EXPECT_EQ(text->position(), engine::Vec2(26, 300));
    EXPECT_EQ(text->contentSize(), (engine::Size{670, 680}));
    EXPECT_EQ(text->localZOrder(), 100);
    EXPECT_EQ(text->textLabel()->string(),
              "【正文】\n\ncontent title1\n\n【译文】\n\nexplain more title1\n\n【赏析】\n\nreview "
              "title1");
    EXPECT_EQ(text->textLabel()->color(), engine::colors::white);
    // The coin and the points ride on the third star.
    const auto stars = findAll(dlg, [](engine::Node* n) {
        // The prefix matches full and empty stars alike, so the third star is found whatever was
        // earned.
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s && s->parent() && s->imageName().rfind("starr", 0) == 0;
    });
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(stars[2]->positionX(), 420);
    EXPECT_EQ(spritesNamed(stars[2], "jinbi.png").size(), 1u);
    // The 5 is the points, equal to the moves left passed to openFinish.
    EXPECT_NE(labelWithText(stars[2], "5"), nullptr);
    // Return, play again, next in one row at (480, 210) on the background.
    EXPECT_EQ(dlg->buttonMenu()->parent(), bg);
    EXPECT_EQ(dlg->buttonMenu()->position(), engine::Vec2(480, 210));
    std::vector<engine::MenuItem*> items = buttons(dlg);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_LT(items[0]->positionX(), items[1]->positionX());
    EXPECT_LT(items[1]->positionX(), items[2]->positionX());
    EXPECT_FLOAT_EQ(items[1]->positionY(), items[0]->positionY());
    EXPECT_TRUE(items[2]->isVisible());

    // The dim backdrop leaves the dialog itself, and its text, at full strength.
    EXPECT_EQ(bg->displayedOpacity(), 255);
    EXPECT_EQ(bg->displayedColor(), engine::colors::white);
    EXPECT_EQ(text->textLabel()->displayedOpacity(), 255);
    EXPECT_EQ(text->textLabel()->displayedColor(), engine::colors::white);

    wait(2.6);
    EXPECT_EQ(bg->position(), engine::Vec2(360, 640));
    // After sliding in, the advertisement counter moved on (the first call sends nothing).
    EXPECT_EQ(GameLayer::adsCallCount, 1);
    EXPECT_TRUE(hostCodes().empty());
}

TEST_F(DialogFinishTest, MusicPlaysWhileTheDialogIsUp) {
    GameLayer* layer = pass();
    // Drops the events of dealing the pass, so the lists below can be compared whole and in order.
    engine::audio().takeEvents();
    openFinish(layer, 12, 5);
    std::vector<std::string> ops = eventsAsText();
    EXPECT_EQ(ops, (std::vector<std::string>{"effect finish.mp3", "music finishDlg.mp3"}));
    EXPECT_TRUE(engine::audio().isMusicPlaying());
    // Taking the dialog off the layer is enough to stop its music; no button is involved.
    layer->removeChildByTag(GameLayer::kFinishDlgTag);
    EXPECT_EQ(eventsAsText(), (std::vector<std::string>{"stop_music "}));
}

// Three results of the same poem in turn. The stored stars go 1, 1, 3, and the grade's sum grows
// by the gain alone: from 1 by 3 - 1 = 2 to 3. Adding each result in full would give 1 + 0 + 3 =
// 4.
TEST_F(DialogFinishTest, StarsAreNeverLoweredAndImprovementsAddUp) {
    GameLayer* layer = pass();
    openFinish(layer, 12, 1);  // one star
    EXPECT_EQ(g_userData.stages[1].questions[0].starNum, 1);
    EXPECT_EQ(g_userData.stages[1].starNum, 1);
    layer->restart(nullptr);
    // The old dialog needs this time to slide out; while it is still there, the next opening would
    // be ignored.
    wait(0.6);
    openFinish(layer, 12, 0);  // no star: the stored one stays
    EXPECT_EQ(stored("2_1_StarNum"), 1);
    EXPECT_EQ(stored("2_StarNum"), 1);
    layer->restart(nullptr);
    wait(0.6);
    openFinish(layer, 12, 6);  // three stars: the grade gains two
    EXPECT_EQ(stored("2_1_StarNum"), 3);
    EXPECT_EQ(stored("2_StarNum"), 3);
    EXPECT_EQ(g_userData.stages[1].starNum, 3);
}

TEST_F(DialogFinishTest, OnlyTheNewestPoemUnlocksTheNextOne) {
    // Index 1 is grade 2, as the stages count from 0. Poems 1 to 3 are open, so passing poem 1
    // again has nothing to unlock.
    g_userData.stages[1].enableQuestionNum = 3;
    GameLayer* layer = pass(1);
    openFinish(layer, 12, 2);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 3);
    EXPECT_EQ(stored("2_EnableQuestionNum"), 3);
}

TEST_F(DialogFinishTest, ZeroMovesLeftStillUnlocksTheNextPoem) {
    GameLayer* layer = pass(1);
    FinishDlgLayer* dlg = openFinish(layer, 20, 0);
    EXPECT_EQ(dlg->starNum, 0);
    EXPECT_EQ(earnedStars(dlg), 0);
    EXPECT_EQ(spritesNamed(dlg, "starr2.png").size(), 3u);
    EXPECT_EQ(stored("2_EnableQuestionNum"), 2);
}

// Grade 2 has 93 poems. Passing the last one moves the count to 94, one more than there are poems,
// so code using it as a poem number must expect that.
TEST_F(DialogFinishTest, TheLastPoemOfAGradeUnlocksPastTheEnd) {
    g_userData.stages[1].enableQuestionNum = 93;
    GameLayer* layer = pass(93, 93);
    openFinish(layer, 12, 4);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 94);
    EXPECT_EQ(stored("2_EnableQuestionNum"), 94);
    EXPECT_EQ(stored("2_93_StarNum"), 3);
}

TEST_F(DialogFinishTest, GameOverShowsTheTilesLeftAndSavesNothingEarned) {
    GameLayer* layer = pass();
    const int score = g_userData.allScore;
    layer->showGameOverDlg();
    FinishDlgLayer* dlg = dialog(layer);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->starNum, 0);
    EXPECT_EQ(dlg->score, 0);
    // The number of tiles out of place is what the dialog must show in place of points.
    const int left = outOfPlace(*layer);
    EXPECT_EQ(dlg->para.falseBoxNum, left);
    engine::Node* bg = dlg->background();
    EXPECT_EQ(spritesNamed(bg, "txt_gameover.png").size(), 1u);
    EXPECT_EQ(spritesNamed(bg, "txt_num_over.png").size(), 1u);
    auto digits = findAll(bg, [](engine::Node* n) { return dynamic_cast<engine::DigitLabel*>(n); });
    ASSERT_EQ(digits.size(), 1u);
    auto* count = static_cast<engine::DigitLabel*>(digits[0]);
    EXPECT_EQ(count->string(), std::to_string(left));
    EXPECT_EQ(count->atlasFile(), "num.png");
    EXPECT_EQ(count->cellWidth(), 48);
    // The digit picture starts at '.', so '0' is the third character in it, after '/'.
    EXPECT_EQ(count->firstChar(), U'.');
    EXPECT_FLOAT_EQ(count->scale(), 0.8f);
    EXPECT_EQ(count->position(), engine::Vec2(1168, 638));
    wait(0.9);
    // The count slides in from the right, 1168 - 408 = 760 units, in less than a second.
    EXPECT_EQ(count->position(), engine::Vec2(408, 638));
    // No stars, no title, no next.
    EXPECT_TRUE(spritesNamed(dlg, "starr1.png").empty());
    EXPECT_TRUE(spritesNamed(dlg, "starr2.png").empty());
    EXPECT_FALSE(buttons(dlg)[2]->isVisible());
    EXPECT_EQ(g_userData.allScore, score);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 1);
    // The 0 shows that the key was written with no stars; an absent key would read as -1.
    EXPECT_EQ(stored("2_1_StarNum"), 0);
}

// Both calls come while the dialog is up. Each plays its sound, but neither replaces the dialog,
// and the 5 points are not added a second time.
TEST_F(DialogFinishTest, ASecondOpeningOnlyPlaysItsSound) {
    GameLayer* layer = pass();
    FinishDlgLayer* first = openFinish(layer, 12, 5);
    const int score = g_userData.allScore;
    effects();
    layer->showGameOverDlg();
    layer->showFinishDlg();
    EXPECT_EQ(dialog(layer), first);
    EXPECT_EQ(g_userData.allScore, score);
    std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "gameover.mp3"), 1);
    EXPECT_EQ(count(sounds, "finish.mp3"), 1);
}

TEST_F(DialogFinishTest, TouchesStopAtTheDialog) {
    GameLayer* layer = pass();
    openFinish(layer, 12, 5);
    // Lets the dialog finish sliding in, so the taps meet it in its final place.
    wait(2.6);
    effects();
    // Taps every tile of the board below; a touch that got through would select a tile or make a
    // sound.
    for (Box* box : layer->allBoxes) tapNode(box);
    EXPECT_EQ(layer->firstSel, nullptr);
    EXPECT_TRUE(effects().empty());
    tap({640, 915});  // the search tip under the dialog
    EXPECT_EQ(spritesNamed(layer, "sel_first_tip.png").size(), 0u);
}

TEST_F(DialogFinishTest, PlayAgainAndNextRebuildThePassInPlace) {
    GameLayer* layer = pass(1);
    FinishDlgLayer* dlg = openFinish(layer, 12, 5);
    wait(2.6);
    std::vector<engine::MenuItem*> items = buttons(dlg);
    tapNode(items[1]);  // play again
    wait(0.1);
    EXPECT_GT(dlg->positionX(), 0);  // sliding out to the right
    // The dialog stays a child of the layer while it slides out, and is gone by 0.6 seconds after
    // the tap.
    EXPECT_EQ(dialog(layer), dlg);
    wait(0.5);
    EXPECT_EQ(dialog(layer), nullptr);
    EXPECT_EQ(layer->passNum, 1);
    EXPECT_EQ(layer->shici.title, "title1");
    EXPECT_GT(outOfPlace(*layer), 0);

    // Gives the new deal time to settle before the next result is opened on it.
    wait(6.0);
    dlg = openFinish(layer, 12, 5);
    wait(2.6);
    tapNode(buttons(dlg)[2]);  // next
    wait(0.6);
    EXPECT_EQ(dialog(layer), nullptr);
    // Poem 2 can be dealt because finishing poem 1 opened it.
    EXPECT_EQ(layer->passNum, 2);
    EXPECT_EQ(layer->shici.title, "title2");
}

// Two taps on the dialog's buttons, the second while it slides out: the first one acts and the
// second does nothing, whichever buttons they are.
struct TwoTapsCase {
    const char* name;
    int first;  // button index: 1 play again, 2 next
    int second;
    int passAfter;
};

class DialogFinishTwoTapsTest : public DialogFinishTest,
                                public ::testing::WithParamInterface<TwoTapsCase> {};

TEST_P(DialogFinishTwoTapsTest, OnlyTheFirstTapActs) {
    const TwoTapsCase& c = GetParam();
    // Pass 5 is not the newest open poem, so its result unlocks nothing and the count must still
    // be 6 at the end.
    g_userData.stages[1].enableQuestionNum = 6;  // poems 1 to 6 open
    GameLayer* layer = pass(5, 8);
    FinishDlgLayer* dlg = openFinish(layer, 12, 5);
    wait(2.6);
    effects();
    tapNode(buttons(dlg)[static_cast<std::size_t>(c.first)]);
    tapNode(buttons(dlg)[static_cast<std::size_t>(c.second)]);
    wait(0.3);
    // The dialog slid out once, by the window's width.
    ASSERT_EQ(dialog(layer), dlg);
    EXPECT_FLOAT_EQ(dlg->positionX(), 720);
    wait(0.3);
    EXPECT_EQ(dialog(layer), nullptr);
    EXPECT_EQ(layer->passNum, c.passAfter);
    EXPECT_EQ(layer->shici.title, "title" + std::to_string(c.passAfter));
    // The start sound is heard once, so the board was dealt once and not once for each tap.
    EXPECT_EQ(count(effects(), "begin.mp3"), 1);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 6);
    EXPECT_EQ(stored("2_EnableQuestionNum"), 6);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogFinishTwoTapsTest,
                         ::testing::Values(TwoTapsCase{"NextNext", 2, 2, 6},
                                           TwoTapsCase{"AgainAgain", 1, 1, 5},
                                           TwoTapsCase{"AgainNext", 1, 2, 5},
                                           TwoTapsCase{"NextAgain", 2, 1, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogFinishTest, NextNeverDealsALockedPoem) {
    g_userData.stages[1].enableQuestionNum = 5;
    // Eight poems exist, so it is the lock and not the end of the list that holds next back at 6.
    GameLayer* layer = pass(5, 8);
    openFinish(layer, 12, 5);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 6);
    // However often the play layer is asked, the poem after the newest open one stays locked.
    layer->nextPass();
    layer->nextPass();
    wait(0.6);
    EXPECT_EQ(layer->passNum, 6);
    // A lost pass opens nothing: next replays it.
    layer->showGameOverDlg();
    layer->nextPass();
    wait(0.6);
    EXPECT_EQ(layer->passNum, 6);
    EXPECT_EQ(layer->shici.title, "title6");
}

TEST_F(DialogFinishTest, NextOnTheLastPoemReplaysIt) {
    std::vector<PoemTableRow> rows;
    // Grade 1 is filled with 80 small poems, so pass 80 is its last and next has nowhere to go but
    // back to it.
    for (int i = 1; i <= 80; ++i) rows.push_back(gridPoem(2, 4, "t" + std::to_string(i)));
    setPoems(rows);
    GameLayer* layer = startSettledPass(1, 80);
    FinishDlgLayer* dlg = openFinish(layer, 12, 5);
    wait(2.6);
    tapNode(buttons(dlg)[2]);
    wait(0.6);
    EXPECT_EQ(layer->passNum, 80);
    EXPECT_EQ(layer->shici.title, "t80");
}

TEST_F(DialogFinishTest, ReturnGoesToThePoemListOfTheGrade) {
    GameLayer* layer = pass();
    FinishDlgLayer* dlg = openFinish(layer, 12, 5);
    wait(2.6);
    effects();
    tapNode(buttons(dlg)[0]);
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    wait(0.6);
    // Searches the whole scene, since return replaces the play layer by the list, which must know
    // the grade it belongs to.
    auto lists = findAll(scene(), [](engine::Node* n) { return dynamic_cast<ListLayer*>(n); });
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(static_cast<ListLayer*>(lists[0])->grade, 2);
}

TEST_F(DialogFinishTest, RatingPromptFollowsAPassFromTheFifthOnUntilRated) {
    // The seed whose first number leaves 1 on division by 8 makes the dialog ask.
    long seed = 0;
    // Tries seeds until one fits instead of relying on a fixed one, as the sequence is a matter of
    // the C library.
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 8 == 1) break;
    }
    GameLayer* layer = pass(5, 6);
    layer->qipan.stepNum = 12;
    layer->leftStep = 5;
    // Seeded again just before the dialog opens: dealing the pass may draw numbers too, and the
    // dialog must get the first one of the sequence.
    srand48(seed);
    layer->showFinishDlg();
    // The prompt waits for the end of the slide: it is not there after 2.4 seconds and is there
    // after 2.6.
    wait(2.4);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    wait(0.2);
    engine::Node* prompt = layer->getChildByTag(GameLayer::kGoodMarkDlgTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->localZOrder(), 666);
    // The prompt takes the turn of the advertisement, whose counter does not move.
    EXPECT_EQ(GameLayer::adsCallCount, 0);

    // Once rated, never again.
    g_userData.bGoodMark = true;
    layer->removeChildByTag(GameLayer::kGoodMarkDlgTag);
    layer->restart(nullptr);
    wait(0.6);
    layer->qipan.stepNum = 12;
    layer->leftStep = 5;
    // The same seed would ask again, so only the rated flag can hold the prompt back; the
    // advertisement counter then moves instead.
    srand48(seed);
    layer->showFinishDlg();
    wait(2.6);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    EXPECT_EQ(GameLayer::adsCallCount, 1);
}

TEST_F(DialogFinishTest, NoRatingPromptBeforeTheFifthPass) {
    long seed = 0;
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 8 == 1) break;
    }
    GameLayer* layer = pass(4, 6);
    // The number drawn is the one that asks, which leaves the pass number 4 as the reason for no
    // prompt.
    srand48(seed);
    openFinish(layer, 12, 5);
    wait(2.6);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kGoodMarkDlgTag), nullptr);
    EXPECT_EQ(GameLayer::adsCallCount, 1);
}

// Wrong answers, whether the pass is lost, and the stars and points due. Each wrong answer costs
// one of three stars, and a won pass gives two points a star: one wrong answer makes 2 stars and 4
// points. Three lose the pass and cost 3 points.
struct QuizCase {
    int falseNum;
    bool lost;
    int stars;
    int score;
};

class DialogQuizResultTest : public DialogFinishTest,
                             public ::testing::WithParamInterface<QuizCase> {};

TEST_P(DialogQuizResultTest, QuizResultsScoreAndSave) {
    const QuizCase& c = GetParam();
    GameLayer* layer = pass();
    g_userData.ddrlPassNum = 7;
    const int score = g_userData.allScore;
    // The quiz dialog is built by hand and needs init() before it is added; the puzzle layer
    // serves only as its parent.
    auto dlg = engine::make<FinishDlgLayer>(FINISH_DLG_PARA_QU{100, 7, c.falseNum, c.lost}, true);
    dlg->init();
    layer->addChild(dlg, 666, 123456);
    EXPECT_EQ(dlg->starNum, c.stars);
    EXPECT_EQ(dlg->score, c.score);
    EXPECT_EQ(g_userData.allScore, score + c.score);
    // A lost quiz lowers the saved total too, by the -3 in its case.
    EXPECT_EQ(stored("All_Score"), score + c.score);
    // Only a won pass moves the quiz progress on, from 7 to 8.
    EXPECT_EQ(stored("DDRL_PASSNUM"), c.lost ? 7 : 8);
    engine::Node* bg = dlg->background();
    EXPECT_EQ(spritesNamed(bg, c.lost ? "txt_gameover.png" : "txt_gamefinish.png").size(), 1u);
    EXPECT_EQ(spritesNamed(bg, c.lost ? "txt_score_over.png" : "txt_score.png").size(), 1u);
    EXPECT_EQ(spritesNamed(bg, "txt_cuo.png").size(), 1u);
    const std::string wrong = "false" + std::to_string(c.falseNum) + "s.png";
    // The mark for wrong answers has one picture for each count, and none is shown for a clean
    // result.
    EXPECT_EQ(spritesNamed(bg, wrong).size(), c.falseNum > 0 ? 1u : 0u);
    auto digits = findAll(bg, [](engine::Node* n) { return dynamic_cast<engine::DigitLabel*>(n); });
    ASSERT_EQ(digits.size(), 1u);
    // A loss is shown without its sign: the score is -3 but the digits read 3.
    EXPECT_EQ(static_cast<engine::DigitLabel*>(digits[0])->string(),
              c.lost ? "3" : std::to_string(c.score));
    EXPECT_EQ(earnedStars(dlg.get()), c.lost ? 0 : c.stars);
    if (!c.lost) {
        wait(2.5);
        for (engine::Sprite* star : spritesNamed(dlg.get(), "starr1.png")) {
            // Quiz stars come to rest 200 lower than the 1120 of a puzzle result, and no coin
            // rides on them.
            EXPECT_FLOAT_EQ(star->positionY(), 920);
            EXPECT_TRUE(spritesNamed(star, "jinbi.png").empty());
        }
    }
    EXPECT_EQ(buttons(dlg.get())[2]->isVisible(), !c.lost);
}

INSTANTIATE_TEST_SUITE_P(WrongAnswers, DialogQuizResultTest,
                         ::testing::Values(QuizCase{0, false, 3, 6}, QuizCase{1, false, 2, 4},
                                           QuizCase{2, false, 1, 2}, QuizCase{3, true, 0, -3}),
                         [](const auto& info) {
                             return test_support::caseName("wrong", info.param.falseNum,
                                                           info.param.lost ? "lost" : "");
                         });

// Progress is already at 80, and winning that pass must not move it to 81.
TEST_F(DialogFinishTest, QuizProgressStopsAtTheLastPass) {
    GameLayer* layer = pass();
    g_userData.ddrlPassNum = 80;
    auto dlg = engine::make<FinishDlgLayer>(FINISH_DLG_PARA_QU{100, 80, 0, false}, true);
    dlg->init();
    layer->addChild(dlg, 666, 123456);
    EXPECT_EQ(g_userData.ddrlPassNum, 80);
    EXPECT_EQ(stored("DDRL_PASSNUM"), 80);
}

// Pass 100 ends the stage: the dialog shows its own heading, offers no next, and return leads to
// the screen for choosing a pass, not to a poem list.
TEST_F(DialogFinishTest, QuizPassBeyondNinetyNineEndsTheStage) {
    GameLayer* layer = pass();
    auto dlg = engine::make<FinishDlgLayer>(FINISH_DLG_PARA_QU{100, 100, 1, false}, true);
    dlg->init();
    layer->addChild(dlg, 666, 123456);
    EXPECT_EQ(spritesNamed(dlg->background(), "txt_stagefinish.png").size(), 1u);
    EXPECT_FALSE(buttons(dlg.get())[2]->isVisible());
    wait(2.6);
    effects();
    tapNode(buttons(dlg.get())[0]);
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    wait(0.6);
    EXPECT_FALSE(findAll(scene(), [](engine::Node* n) {
                     // The layer is recognised by its class name, so its header is not needed
                     // here.
                     return engine::plainClassName(typeid(*n)) == "SelectPassLayer";
                 }).empty());
}

// The store is opened under a file layer that can make its writes fail.
class DialogFinishFailingStoreTest : public DialogFinishTest {
  public:
    // Runs before the first test of the suite, so the file layer is in place when a test opens its
    // store. It is public because GoogleTest needs that for parameterised tests. Each suite built
    // on this class makes its own and deletes it at the end.
    static void SetUpTestSuite() { vfs_ = new test_support::FailingVfs; }
    static void TearDownTestSuite() {
        delete vfs_;
        vfs_ = nullptr;
    }

  private:
    static test_support::FailingVfs* vfs_;
};
test_support::FailingVfs* DialogFinishFailingStoreTest::vfs_ = nullptr;

class DialogFinishSaveTest : public DialogFinishFailingStoreTest,
                             public ::testing::WithParamInterface<int> {};

// The parameter is the write at which failing starts, from 1 to 8. Wherever it falls, the store
// opened afterwards must hold the complete result or nothing of it: stars without their points, or
// an unlock without stars, would fail the test.
TEST_P(DialogFinishSaveTest, StarsUnlockAndPointsOfAPassAreSavedTogetherOrNotAtAll) {
    GameLayer* layer = pass();
    // Read while the game still runs; the store is opened again from this path after the shutdown.
    const std::string path = engine::settings().path();
    test_support::FailingVfs::arm(GetParam(), test_support::FailingVfs::Action::Fail);
    openFinish(layer, 12, 5);
    // Writes still fail during the shutdown, so a last attempt to save cannot hide what the
    // failure left behind.
    run().shutdown();
    test_support::FailingVfs::disarm();

    engine::SettingsStore store;
    ASSERT_TRUE(store.open(path));
    std::vector<std::string> keys;
    for (const auto& e : store.all()) keys.push_back(e.key + "=" + std::to_string(e.value));
    // The list is compared as a whole, so the order of the keys counts. The total of 55 includes
    // the 5 points of this pass.
    const std::vector<std::string> whole{"2_1_StarNum=3", "2_EnableQuestionNum=2", "2_StarNum=3",
                                         "All_Score=55", "Orsek_Data_Existed=1"};
    EXPECT_TRUE(keys.empty() || keys == whole) << ::testing::PrintToString(keys);
}

INSTANTIATE_TEST_SUITE_P(FailingFromWrite, DialogFinishSaveTest, ::testing::Range(1, 9),
                         [](const auto& info) {
                             return test_support::caseName("write", info.param);
                         });

// Follows a run in which saving fails from the first write: one notice, then silence, and once
// writing works again nothing is left unsaved.
TEST_F(DialogFinishFailingStoreTest, AResultThatCannotBeSavedIsToldOnceOverTheDialog) {
    GameLayer* layer = pass();
    test_support::FailingVfs::arm(1, test_support::FailingVfs::Action::Fail);
    openFinish(layer, 12, 5);
    engine::Node* notice = scene()->getChildByTag(kSaveFailedNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(spritesNamed(scene(), "save_fail.png").size(), 1u);
    EXPECT_GT(notice->localZOrder(), dialog(layer)->localZOrder());
    wait(0.5);
    // The notice is placed by its centre, so half its height gives its edges: the lower one above
    // 1000 and the upper one within the window's 1280.
    EXPECT_GT(notice->positionY() - notice->contentSize().height / 2, 1000) << "not at the top";
    EXPECT_LE(notice->positionY() + notice->contentSize().height / 2, 1280);

    // More failed saves in the same run say nothing more; the notice goes by itself.
    g_userData.allScore += 1;
    g_saveUserScore();
    EXPECT_EQ(spritesNamed(scene(), "save_fail.png").size(), 1u);
    wait(4.0);
    EXPECT_EQ(scene()->getChildByTag(kSaveFailedNoticeTag), nullptr);
    // The notice has gone by now, so a new one would be seen; none may come, as the failure was
    // already told in this run.
    g_saveUserScore();
    EXPECT_EQ(scene()->getChildByTag(kSaveFailedNoticeTag), nullptr);
    test_support::FailingVfs::disarm();
    // What the player earned is still written once the store takes writes again.
    g_saveUserScore();
    // A failed save keeps its values as unsaved, and one save after the failure has ended writes
    // them all.
    EXPECT_EQ(engine::settings().unsavedCount(), 0u);
}

}  // namespace
}  // namespace poem_test
