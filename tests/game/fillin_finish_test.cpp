// The dialog that closes a fill-in pass: stars by the seconds left, points and what is saved,
// its layout, its buttons that act once, and what follows its slide-in.
#include "engine/media/audio.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/dialogs/w_scroll_label.h"
#include "game/screens/level_view.h"
#include "tests/game/fillin_test_support.h"

namespace {

using fillin_test::FillInTest;

// Counts only the direct children of the dialog that show starr1.png. The other star picture,
// starr2.png, is skipped, so the result can be compared with starNum to check that the picture
// agrees with the number.
int earnedStars(ggxs_FinishDlgLayer* dlg) {
    int stars = 0;
    for (const auto& child : dlg->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(child.get());
        if (s && s->imageName() == "starr1.png") ++stars;
    }
    return stars;
}

// One row of the stars table: the value useTime has reached when spelling starts, and the stars
// and points expected for it. The points in the table are two per star.
struct StarsCase {
    int secondsTaken;
    int stars;
    int points;
};

class FillInStarsTest : public FillInTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(FillInStarsTest, SecondsLeftGiveTheStarsAndThePointsThatAreSaved) {
    const StarsCase c = GetParam();
    // A starting score other than zero tells adding from overwriting: three stars must give 30 + 6
    // = 36, both in memory and in storage.
    g_userData.allScore = 30;
    ggxs_GameLayer* pass = startPass(4);
    // Right after the timer's tick: spelling takes a few frames of the next second.
    while (pass->useTime < c.secondsTaken) game().platform().frame();
    // Reading the effects also empties the record, so the counts further down cover only the
    // spelling and the finish, not the sounds of the start.
    effects();
    spellAnswer();

    ggxs_FinishDlgLayer* done = dialog();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->para.bGameOver, 0);
    // The dialog gets the seconds left, not the seconds used: 6 taken gives 20 - 6 = 14, which is
    // one short of the three-star range and so earns 2 stars and 4 points.
    EXPECT_EQ(done->para.leftTime, 20 - c.secondsTaken);
    EXPECT_EQ(done->para.totalTime, 20);
    EXPECT_EQ(done->starNum, c.stars);
    EXPECT_EQ(done->score, c.points);
    EXPECT_EQ(earnedStars(done), c.stars);
    EXPECT_EQ(g_userData.allScore, 30 + c.points);
    EXPECT_EQ(storedInt("All_Score"), 30 + c.points);
    EXPECT_EQ(g_userData.ggxsPassNum, 5);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), 5);
    const std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "finish.mp3"), 1);
    EXPECT_EQ(count(sounds, "upgrade.mp3"), 1);
    EXPECT_FALSE(pass->isPassRunning());
    // Finishing clears the list of selected tiles, although the slot sprites stay on screen under
    // the dialog.
    EXPECT_TRUE(pass->selectedSeqArr.empty());
}

// The cases sit on both sides of each limit: 15 seconds left still gives three stars and 14 gives
// two, 10 still gives two and 9 gives one.
INSTANTIATE_TEST_SUITE_P(SecondsTaken, FillInStarsTest,
                         ::testing::Values(StarsCase{2, 3, 6}, StarsCase{5, 3, 6},
                                           StarsCase{6, 2, 4}, StarsCase{10, 2, 4},
                                           StarsCase{11, 1, 2}, StarsCase{19, 1, 2}),
                         [](const ::testing::TestParamInfo<StarsCase>& info) {
                             // The test name carries the seconds left, so the case with 2 seconds
                             // taken is listed as 18SecondsLeft.
                             return std::to_string(20 - info.param.secondsTaken) + "SecondsLeft";
                         });

TEST_F(FillInTest, ASpeltPassShowsThePoemItsNotesAndTheFallingStars) {
    ggxs_GameLayer* pass = startPass(3);
    spellAnswer();
    ggxs_FinishDlgLayer* done = dialog();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->localZOrder(), 666);
    EXPECT_EQ(done->fillColor(), (engine::Color4{56, 56, 56, 180}));
    EXPECT_EQ(done->para.passNum, 3);
    EXPECT_EQ(done->para.grade, 0);
    // Rows count from zero and passes from one, so pass 3 shows the row whose title is T2.
    EXPECT_EQ(done->para.poemRow.title, "T2");
    EXPECT_EQ(done->para.poemRow.answer, pass->poemRow.answer);
    EXPECT_TRUE(done->para.poemRow.question.empty());

    engine::Node* bg = done->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(bg)->imageName(), "finish_bg.png");
    // The panel starts below the visible screen at y = -700 and is checked again at y = 640 once
    // the slide-in is over.
    EXPECT_EQ(bg->position(), engine::Vec2(360, -700));
    engine::Sprite* heading = nullptr;
    engine::Label* title = nullptr;
    engine::Label* author = nullptr;
    wScrollLabel* notes = nullptr;
    // The labels are recognised by their text and the sprites by their picture, so a child that is
    // missing or shows the wrong content leaves its pointer null and stops the test at the
    // matching assertion.
    for (const auto& child : bg->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->imageName() == "txt_gamefinish.png") heading = sprite;
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label && label->string() == "T2") title = label;
        if (label && label->string() == "A2") author = label;
        if (auto* scroll = dynamic_cast<wScrollLabel*>(child.get())) notes = scroll;
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->position(), engine::Vec2(420, 1220));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize(), 30);
    EXPECT_EQ(title->color(), engine::colors::yellow);
    EXPECT_EQ(title->position(), engine::Vec2(360, 1060));
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->fontSize(), 22);
    EXPECT_EQ(author->position(), engine::Vec2(430, 1014));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->position(), engine::Vec2(26, 300));
    EXPECT_EQ(notes->contentSize(), engine::Size(670, 680));
    // The three texts of the row are joined into one label, each under its own heading, with a
    // blank line after every heading and between the sections.
    EXPECT_EQ(notes->textLabel()->string(), "【正文】\n\nC2\n\n【译文】\n\nM2\n\n【赏析】\n\nR2");
    EXPECT_EQ(notes->textLabel()->fontSize(), 26);
    EXPECT_EQ(notes->textLabel()->color(), engine::colors::white);
    EXPECT_EQ(spritesNamed(bg, "txt_gameover.png"), 0);

    // Stars fall onto the dialog after 2.2 s; the third carries the coin and the points.
    std::vector<engine::Sprite*> stars;
    // The stars are children of the dialog itself, not of the panel, so they keep their own
    // positions while the panel slides. The checks below also rely on their child order running
    // from left to right.
    for (const auto& child : done->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(child.get());
        if (s && (s->imageName() == "starr1.png" || s->imageName() == "starr2.png"))
            stars.push_back(s);
    }
    ASSERT_EQ(stars.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars[i]->position(), engine::Vec2(300 + 60 * i, 1380));
    EXPECT_EQ(spritesNamed(stars[2], "jinbi.png"), 1);
    engine::Label* points = nullptr;
    for (const auto& child : stars[2]->children())
        if (auto* l = dynamic_cast<engine::Label*>(child.get())) points = l;
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->string(), "6");
    EXPECT_EQ(points->fontSize(), 32);
    EXPECT_EQ(points->color(), engine::colors::black);
    // Centred on the plate, moved just clear of the coin drawn in its left end.
    EXPECT_EQ(points->position(), engine::Vec2(230, 30));

    // Long enough for both movements to end: the stars start to fall at 2.2 s and the slide-in is
    // over at about 2.5 s. Exact positions can be compared only after that.
    game().wait(2.55);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars[i]->position(), engine::Vec2(300 + 60 * i, 1120));
    EXPECT_EQ(bg->position(), engine::Vec2(360, 640));

    // The buttons: return, play again and next, in a row at (480, 210) on the panel.
    engine::Menu* row = done->buttonMenu();
    ASSERT_NE(row, nullptr);
    // As a child of the panel the button row travels with it, so its position is in panel
    // coordinates and a button's place on screen changes during the slide.
    EXPECT_EQ(row->parent(), bg);
    EXPECT_EQ(row->position(), engine::Vec2(480, 210));
    const char* pictures[] = {"dlg_return_btn.png", "dlg_restart_btn.png", "dlg_next_btn.png"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game_test::GameSession::normalPicture(*dialogButton(i)), pictures[i]);
        EXPECT_TRUE(dialogButton(i)->isVisible()) << i;
    }
}

TEST_F(FillInTest, WhenTimeRunsOutNothingIsEarnedOrSavedAndNextIsHidden) {
    g_userData.allScore = 30;
    startPass(6);
    // This is less than the 20 seconds of a pass because startPass has already used up part of the
    // time before it returns.
    game().wait(18);
    ggxs_FinishDlgLayer* over = dialog();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->para.bGameOver, 1);
    EXPECT_EQ(over->starNum, 0);
    EXPECT_EQ(over->score, 0);
    // Neither star picture may be present: a lost pass shows no stars at all rather than three
    // unearned ones. Both counts are at least zero, so a sum of zero proves each of them.
    EXPECT_EQ(spritesNamed(over, "starr1.png") + spritesNamed(over, "starr2.png"), 0);
    EXPECT_EQ(spritesNamed(over, "jinbi.png"), 0);
    engine::Node* bg = over->background();
    ASSERT_EQ(spritesNamed(bg, "txt_gameover.png"), 1);
    for (const auto& child : bg->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->imageName() == "txt_gameover.png") {
            EXPECT_EQ(sprite->position(), engine::Vec2(360, 830));
        }
        // A lost pass must not reveal the poem, so the panel holds no title, author or notes.
        EXPECT_EQ(dynamic_cast<engine::Label*>(child.get()), nullptr);
        EXPECT_EQ(dynamic_cast<wScrollLabel*>(child.get()), nullptr);
    }
    EXPECT_EQ(g_userData.allScore, 30);
    EXPECT_EQ(g_userData.ggxsPassNum, 6);
    // The value -1 means that the key was never written. Memory holds 30 and 6 at this point, so a
    // save of unchanged values would show up here as well.
    EXPECT_EQ(storedInt("All_Score"), -1);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), -1);
    EXPECT_TRUE(dialogButton(0)->isVisible());
    EXPECT_TRUE(dialogButton(1)->isVisible());
    EXPECT_FALSE(dialogButton(2)->isVisible());
}

TEST_F(FillInTest, TheLastPassHidesNextAndKeepsTheProgressAtOneHundred) {
    // Finishing pass 100 would move the progress on to 101; it has to stop at 100, the last pass
    // there is.
    g_userData.ggxsPassNum = 100;
    startPass(100);
    spellAnswer();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->starNum, 3);
    EXPECT_EQ(g_userData.ggxsPassNum, 100);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), 100);
    EXPECT_FALSE(dialogButton(2)->isVisible());
    // A hidden button takes no tap.
    waitForDialog();
    pressDialogButton(2);
    game().wait(1.0);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(layer()->passNum, 100);
}

TEST_F(FillInTest, AReplayedPassKeepsTheHigherProgressAndNextGoesToTheFollowingPass) {
    // Finishing pass 3 offers 4 as the new progress, which is lower than 9 and must not replace
    // it. The kept value 9 is still written to storage.
    g_userData.ggxsPassNum = 9;
    startPass(3);
    spellAnswer();
    EXPECT_EQ(g_userData.ggxsPassNum, 9);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), 9);
    waitForDialog();
    pressDialogButton(2);
    game().wait(0.6);
    // Next counts from the pass just played, 3 + 1 = 4, and does not jump to the furthest open
    // pass, 9.
    EXPECT_EQ(layer()->passNum, 4);
    EXPECT_EQ(layer()->poemRow.title, "T3");
}

// The button is an index into the dialog's row: 0 is return, 1 is play again, 2 is next. The name
// becomes the suffix of the test.
struct ButtonCase {
    int button;
    int passAfter;
    const char* name;
};

class FillInDialogButtonTest : public FillInTest,
                               public ::testing::WithParamInterface<ButtonCase> {};

// Play again and next slide the dialog out and deal a pass in the same layer, once however
// often they are tapped while the dialog leaves.
TEST_P(FillInDialogButtonTest, ADialogButtonActsOnceAndDealsThePassInPlace) {
    const ButtonCase c = GetParam();
    g_userData.ggxsPassNum = 7;
    ggxs_GameLayer* pass = startPass(7);
    // Lets the timer tick at least once, so that the later checks for a full bar and a useTime of
    // 0 prove a reset and not just an untouched start.
    game().wait(1.0);
    spellAnswer();
    ASSERT_EQ(g_userData.ggxsPassNum, 8);
    waitForDialog();
    effects();
    ggxs_FinishDlgLayer* done = dialog();
    // The spot is stored before the first tap because the button moves away with the panel; the
    // repeated taps go to the same place, as those of an impatient player would.
    const engine::Vec2 at = dialogButton(c.button)->worldAnchorPosition();
    game().tap(at);
    game().wait(0.1);
    game().tap(at);
    game().tap(at);
    // The other button as well, during the slide-out.
    game().tap(dialogButton(c.button == 1 ? 2 : 1)->worldAnchorPosition());
    // The dialog is still the same object while it slides out, so the extra taps above really
    // reached a dialog that was leaving.
    EXPECT_EQ(dialog(), done);
    game().wait(0.5);

    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer(), pass);
    EXPECT_EQ(pass->passNum, c.passAfter);
    // Play again deals pass 7 with row T6, and next deals pass 8 with row T7.
    EXPECT_EQ(pass->poemRow.title, "T" + std::to_string(c.passAfter - 1));
    EXPECT_EQ(count(effects(), "begin.mp3"), 1);
    // Only finishing a pass raises the progress. Dealing pass 7 or pass 8 leaves it at the 8
    // earned before.
    EXPECT_EQ(g_userData.ggxsPassNum, 8);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), 8);
    // A fresh pass: full bar, nothing selected, no slot, no tip text, the timer from 0.
    EXPECT_FLOAT_EQ(bar()->percentage(), 100);
    EXPECT_EQ(pass->useTime, 0);
    EXPECT_TRUE(pass->isPassRunning());
    EXPECT_TRUE(pass->bCanPlay);
    EXPECT_TRUE(slots().empty());
    // The generated rows give odd passes 9 tiles and even passes 12, so pass 7 must show 9 and
    // pass 8 must show 12, with none left over from the pass before.
    EXPECT_EQ(pass->optBoxes.size(), c.passAfter % 2 == 1 ? 9u : 12u);
    for (ggxs_Box* box : tiles()) EXPECT_FALSE(box->bSelected);
    // The pass is dealt again in the same layer, so a frame that was not removed would stay as a
    // second child with the same tag. A lookup by tag could not show that; counting does.
    int frames = 0;
    for (const auto& child : pass->children())
        if (child->tag() == ggxs_GameLayer::kProgressFrameTag) ++frames;
    EXPECT_EQ(frames, 1);

    // It plays: its own answer finishes it.
    settleTiles();
    spellAnswer();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->para.passNum, c.passAfter);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FillInDialogButtonTest,
                         ::testing::Values(ButtonCase{1, 7, "PlayAgain"}, ButtonCase{2, 8, "Next"}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FillInTest, ReturnLeadsToTheFillInMapAndStopsTheDialogsMusic) {
    startPass(2);
    spellAnswer();
    const std::vector<std::string> opened = game_test::describe(game().takeAudio());
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "music finishDlg.mp3"), 1);
    waitForDialog();
    pressDialogButton(0);
    // The second press comes while the scene is already changing. The single stop_music counted
    // below shows that it had no effect.
    pressDialogButton(0);
    game().wait(1.0);
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 2);
    const std::vector<std::string> ops = game_test::describe(game().takeAudio());
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "stop_music"), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "effect btn_click.mp3"), 0);
    EXPECT_EQ(g_ggxs_mainlayer, nullptr);
}

// The dialog claims every touch: nothing below it reacts, not even while it opens.
TEST_F(FillInTest, TouchesStopAtTheDialogFromTheMomentItOpens) {
    g_userData.allScore = 10;
    ggxs_GameLayer* pass = startPass(1);
    spellAnswer();
    ASSERT_NE(dialog(), nullptr);
    // Taken after the points of the pass were added, so a later change could only come from a tap
    // that got through the dialog.
    const int score = g_userData.allScore;
    effects();
    // The first round of taps comes without any wait, while the panel is still on its way up; the
    // same tiles are tapped again once it is in place.
    for (ggxs_Box* box : tiles()) tapTile(box);
    game().tap(pass->meanTipBtn->worldAnchorPosition());
    waitForDialog();
    for (ggxs_Box* box : tiles()) tapTile(box);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(pass->selectedSeqArr.empty());
    EXPECT_TRUE(slots().size() == 5u);
    EXPECT_EQ(g_userData.allScore, score);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kMeanTipTag), nullptr);
}

// drawHits says whether the random draw is forced to choose the prompt, rated whether the player
// has already given a rating, and prompt whether the dialog is expected to appear.
struct RatingCase {
    int passNum;
    bool drawHits;
    bool rated;
    bool prompt;
    const char* name;
};

class FillInRatingTest : public FillInTest, public ::testing::WithParamInterface<RatingCase> {};

// A seed whose `n`-th draw is (or is not) 1 in 20.
long seedWithDraw(int n, bool hit) {
    // Tries seeds upwards from 1 until one fits. The search leaves the generator advanced by n
    // draws, so the caller has to seed it again with the result, as the tests do.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        long r = 0;
        for (int i = 0; i < n; ++i) r = lrand48();
        // A hit is a draw with remainder 1 when divided by 20: a draw of 41 hits and one of 40
        // misses. With hit false the first seed that misses is returned.
        if ((r % 20 == 1) == hit) return seed;
    }
}

TEST_P(FillInRatingTest, TheRatingPromptFollowsOnlyFromPassFiveByOneDrawInTwentyWhileUnrated) {
    const RatingCase c = GetParam();
    g_userData.bGoodMark = c.rated;
    ggxs_GameLayer* pass = startPass(c.passNum);
    const std::string answer = pass->poemRow.answer;
    // Each character takes three bytes, so this leaves out exactly the last one. The answer is not
    // checked yet, and the draws made by these taps are over before the seed is set.
    spell(answer.substr(0, answer.size() - 3));
    // The last tap draws its sound, then the dialog draws once.
    srand48(seedWithDraw(2, c.drawHits));
    spell(answer.substr(answer.size() - 3));
    ASSERT_NE(dialog(), nullptr);
    // The counter is static and outlives a layer, so only its change is compared.
    const int adsBefore = GameLayer::adsCallCount;
    // The two waits enclose the end of the slide-in: no prompt may exist at 2.4 s, and it must be
    // there at 2.6 s if it was chosen.
    game().wait(2.4);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kGoodMarkDlgTag), nullptr);
    game().wait(0.2);
    auto* prompt =
        dynamic_cast<SimpleDlgLayer*>(pass->getChildByTag(ggxs_GameLayer::kGoodMarkDlgTag));
    EXPECT_EQ(prompt != nullptr, c.prompt);
    // The end of the slide-in does one of two things: it opens the prompt, or it counts a step
    // towards an advertisement, never both.
    EXPECT_EQ(GameLayer::adsCallCount, adsBefore + (c.prompt ? 0 : 1));
    if (prompt) {
        EXPECT_EQ(prompt->localZOrder(), 666);
        // A second prompt never stacks.
        pass->showGoodMarkDlg();
        // Counted by hand because a lookup by tag would look the same with one prompt or two.
        int prompts = 0;
        for (const auto& child : pass->children())
            if (child->tag() == ggxs_GameLayer::kGoodMarkDlgTag) ++prompts;
        EXPECT_EQ(prompts, 1);
    }
}

// Pass 5 is the first that may ask and pass 4 the last that may not. The two other cases without a
// prompt each change one condition of the first case: the draw, or the rating already given.
INSTANTIATE_TEST_SUITE_P(Cases, FillInRatingTest,
                         ::testing::Values(RatingCase{5, true, false, true, "PassFiveHit"},
                                           RatingCase{40, true, false, true, "PassFortyHit"},
                                           RatingCase{4, true, false, false, "PassFourHit"},
                                           RatingCase{5, false, false, false, "PassFiveMiss"},
                                           RatingCase{5, true, true, false, "PassFiveHitRated"}),
                         [](const ::testing::TestParamInfo<RatingCase>& info) {
                             return std::string(info.param.name);
                         });

// A player quick to press next or play again while the dialog still eases in has left it: the
// rating prompt its draw had chosen must not open over the pass that is dealt, whose 20 seconds
// would run under it.
TEST_F(FillInTest, AButtonPressedBeforeTheSlideInEndsLeavesNoRatingPromptOverTheNextPass) {
    for (int button : {2, 1}) {
        SCOPED_TRACE(button == 2 ? "next" : "play again");
        g_userData.bGoodMark = false;
        // Set again in each round, since both buttons are tried within one test and must start
        // from the same state.
        g_userData.ggxsPassNum = 6;
        ggxs_GameLayer* pass = startPass(5);
        const std::string answer = pass->poemRow.answer;
        spell(answer.substr(0, answer.size() - 3));
        // Forces the draw that chooses the prompt; without it the test would nearly always pass
        // for want of a prompt to suppress.
        srand48(seedWithDraw(2, true));
        spell(answer.substr(answer.size() - 3));
        ASSERT_NE(dialog(), nullptr);
        // The dialog is all but in place; its slide-in ends 0.3 s later.
        game().wait(2.2);
        pressDialogButton(button);
        // Brings the total to about 3.0 s after the dialog opened, past the 2.5 s at which the
        // prompt would have appeared, so a callback that was still pending would have shown
        // itself.
        game().wait(0.8);
        ASSERT_EQ(dialog(), nullptr);
        EXPECT_EQ(pass->passNum, button == 2 ? 6 : 5);
        EXPECT_TRUE(pass->isPassRunning());
        EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kGoodMarkDlgTag), nullptr);
        // Searches the whole scene by class as well, in case a prompt hangs somewhere other than
        // directly under the play layer.
        EXPECT_EQ(game().findByClass("SimpleDlgLayer"), nullptr);
    }
}

TEST_F(FillInTest, TheThirdSlideInSinceLaunchAsksTheHostForAnAdvertisement) {
    // Passes 1 to 3 are below the first pass that may ask for a rating, so each slide-in counts
    // towards the advertisement and none is taken up by a prompt.
    for (int i = 1; i <= 3; ++i) {
        startPass(i);
        spellAnswer();
        waitForDialog();
        // The first two slide-ins must send the host nothing; the third sends the single code 0.
        EXPECT_EQ(hostCodes(), i == 3 ? std::vector<int>{0} : std::vector<int>{}) << i;
    }
    EXPECT_EQ(GameLayer::adsCallCount, 3);
}

}  // namespace
