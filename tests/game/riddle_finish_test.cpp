/*
 * Checks the dialog that opens after a riddle is solved: its contents, its slide into place, the
 * sound and advertisement that come with it, and where its three buttons lead. solve() plays a
 * riddle to its right row and waits for the dialog, which the test then inspects or presses. The 5
 * points and the progress are settled before the dialog opens, so a button press must change
 * neither. Button 0 returns to the map, 1 restarts the riddle and 2 starts the next.
 */
#include <string>
#include <vector>

#include "engine/scene/scroll_view.h"
#include "game/dialogs/w_scroll_label.h"
#include "game/screens/level_view.h"
#include "tests/game/riddle_test_support.h"

namespace {

using riddle_test::answerOf;
using riddle_test::RiddleTest;

class RiddleFinishTest : public RiddleTest {
  protected:
    // Solves the riddle and waits for its dialog to open (after the row's 1 s blink).
    clsrw_FinishDlgLayer* solve(int pass, bool slideIn = true) {
        startPass(pass);
        // A riddle of the test data has a two-character answer unless a test writes another one,
        // so answerOf(2) is the right row for the pass given.
        spell(answerOf(2));
        // The extra 0.05 s lets the dialog open but leaves it still sliding, which is the moment a
        // caller with slideIn = false wants to see.
        game().wait(1.05);
        if (slideIn) game().wait(0.45);
        return dialog();
    }
    void press(int button) { game().tap(dialogButton(button)->worldAnchorPosition()); }
};

TEST_F(RiddleFinishTest, TheDialogShowsTheAnswerItsExplanationAndThePointsAndSlidesUp) {
    // With the count at 2, the dialog's arrival makes the third call, the first one to ask for an
    // advertisement when counting from 0.
    clsrw_GameLayer::adsCallCount = 2;
    g_userData.clsrwPassNum = 9;
    clsrw_FinishDlgLayer* dlg = solve(9, false);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(game_test::describe(game().takeAudio()).back(), "music finishDlg.mp3");
    EXPECT_EQ(dlg->fillColor(), engine::Color4(56, 56, 56, 200));
    engine::Node* bg = dlg->background();
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(bg)->imageName(), "clsrw/finish_bg.png");
    EXPECT_EQ(bg->localZOrder(), 111);
    EXPECT_LT(bg->positionY(), 638);
    // The advertisement belongs to the end of the slide, so none may be asked for while the
    // picture is still below y 638.
    EXPECT_EQ(advertisements(), 0);
    game().wait(0.45);
    EXPECT_EQ(bg->position(), engine::Vec2(360, 638));
    // Its arrival advances the riddle's own advertisement counter: here the third call.
    EXPECT_EQ(advertisements(), 1);
    EXPECT_EQ(clsrw_GameLayer::adsCallCount, 3);

    engine::Label* heading = nullptr;
    engine::Label* points = nullptr;
    wScrollLabel* text = nullptr;
    engine::Sprite* coin = nullptr;
    for (const auto& child : bg->children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
            if (label->string() == answerOf(2)) heading = label;
            if (label->string() == "+ 5") points = label;
        }
        if (auto* scroll = dynamic_cast<wScrollLabel*>(child.get())) text = scroll;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
            if (sprite->imageName() == "gold_bg.png") coin = sprite;
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->position(), engine::Vec2(360, 1060));
    EXPECT_EQ(heading->fontSize(), 32);
    EXPECT_EQ(heading->color(), engine::colors::black);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->position(), engine::Vec2(26, 300));
    EXPECT_EQ(text->contentSize(), engine::Size(670, 680));
    EXPECT_EQ(text->textLabel()->string(), "E9");
    EXPECT_EQ(text->textLabel()->fontSize(), 28);
    EXPECT_EQ(text->textLabel()->color(), engine::Color3(50, 50, 50));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->position(), engine::Vec2(60, 250));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->fontSize(), 30);
    EXPECT_EQ(points->positionY(), 250);
    // The left edge is what is fixed here: a text 40 wide would have its x at 130, and 130 - 20
    // gives 110, so the check does not depend on the font's widths.
    EXPECT_FLOAT_EQ(points->positionX() - points->contentSize().width / 2, 110);

    engine::Menu* menu = dlg->buttonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), bg);
    EXPECT_EQ(menu->position(), engine::Vec2(bg->contentSize().width * 0.7f, 230));
    const std::vector<std::pair<std::string, std::string>> pictures{
        {"dlg_return_btn.png", "dlg_return_btn2.png"},
        {"dlg_restart_btn.png", "dlg_restart_btn2.png"},
        {"dlg_next_btn.png", "dlg_next_btn2.png"}};
    ASSERT_EQ(menu->childCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game_test::GameSession::normalPicture(*dialogButton(i)), pictures[i].first);
        EXPECT_EQ(game_test::GameSession::selectedPicture(*dialogButton(i)), pictures[i].second);
        EXPECT_TRUE(dialogButton(i)->isVisible());
    }
    EXPECT_LT(dialogButton(0)->positionX(), dialogButton(1)->positionX());
}

TEST_F(RiddleFinishTest, NoNextButtonAfterTheLastRiddleAndOneAfterTheOneBefore) {
    // 162 is the last riddle, so 161 is the last one with a next button. The order matters,
    // because the lines after the loop need the dialog of 162 left open.
    for (int pass : {161, 162}) {
        g_userData.clsrwPassNum = pass;
        ASSERT_NE(solve(pass), nullptr);
        EXPECT_EQ(dialogButton(2)->isVisible(), pass == 161) << pass;
    }
    // The hidden button keeps its place and takes no press.
    press(2);
    game().wait(0.5);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(layer()->passNum, 162);
}

TEST_F(RiddleFinishTest, NextStartsTheFollowingRiddleOnceHoweverOftenItIsPressed) {
    g_userData.allScore = 0;
    ASSERT_NE(solve(1), nullptr);
    EXPECT_EQ(g_userData.clsrwPassNum, 2);
    game().takeAudio();
    // Two presses at one moment and a third 0.1 s later must count as one. A second start would
    // show as riddle 3 or as a repeated begin.mp3.
    press(2);
    press(2);
    game().wait(0.1);
    press(2);
    game().wait(0.3);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer()->passNum, 2);
    EXPECT_EQ(g_userData.allScore, 5);
    EXPECT_EQ(g_userData.clsrwPassNum, 2);
    const std::vector<std::string> audio = game_test::describe(game().takeAudio());
    EXPECT_EQ(audio, (std::vector<std::string>{"stop_music", "effect begin.mp3"}));
    // The new riddle is fresh: its own clue, empty slots, candidates on their way.
    engine::Node* board = layer()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    ASSERT_NE(board->getChildByTag(1), nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(board->getChildByTag(1))->string(), "1.C2.1");
    EXPECT_EQ(row(), "__");
    EXPECT_TRUE(layer()->bCanPlay);
    game().wait(kArrival);
    EXPECT_EQ(visibleTileCount(), 32);
}

TEST_F(RiddleFinishTest, PlayAgainStartsTheSameRiddleOnce) {
    g_userData.clsrwPassNum = 1;
    // The first solving turns 10 into 15 and the replay 15 into 20, while the progress goes from 1
    // to 2 only once, since riddle 1 is no longer the newest on the replay.
    g_userData.allScore = 10;
    ASSERT_NE(solve(1), nullptr);
    game().tap(kPaperButton);  // the dialog takes it; no clue is bought
    EXPECT_EQ(g_userData.allScore, 15);
    press(1);
    press(1);
    game().wait(0.3);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer()->passNum, 1);
    EXPECT_EQ(layer()->paperTipIndex, 1);
    EXPECT_EQ(row(), "__");
    game().wait(kArrival);
    spell(answerOf(2));
    game().wait(1.1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(g_userData.allScore, 20);
    EXPECT_EQ(g_userData.clsrwPassNum, 2);
}

TEST_F(RiddleFinishTest, ReturnLeadsToTheRiddleMapWithoutAClick) {
    ASSERT_NE(solve(1), nullptr);
    effects();
    press(0);
    press(0);
    game().wait(0.7);
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, clsrw_GameLayer::kRiddleMapMode);
    EXPECT_EQ(effects(), std::vector<std::string>{});
    EXPECT_EQ(g_clsrw_mainlayer, nullptr);
}

TEST_F(RiddleFinishTest, TheDialogTakesEveryTouchAndALongExplanationScrolls) {
    std::string longText;
    // Sixty lines at font size 28 come to about 1680 in height, well over the 680 of the view, so
    // there is something to scroll.
    for (int i = 0; i < 60; ++i) longText += "第" + std::to_string(i) + "行\n";
    auto entries = riddle_test::riddleEntries();
    entries[clsrw_dic::explainKey(3)] = longText;
    writeRiddles(entries);
    g_userData.allScore = 10;
    ASSERT_NE(solve(3), nullptr);

    // If these touches got past the dialog, the reveal would cost 2 points and the up button would
    // lead to the map within the 0.7 s.
    game().tap(kTipButton);
    game().tap(kUpButton);
    game().wait(0.7);
    EXPECT_EQ(g_userData.allScore, 15);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(game().findByClass("LevelView"), nullptr);

    wScrollLabel* text = nullptr;
    for (const auto& child : dialog()->background()->children())
        if (auto* scroll = dynamic_cast<wScrollLabel*>(child.get())) text = scroll;
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->textLabel()->contentSize().height, 680);
    const float before = text->scrollView()->contentOffset().y;
    game().platform().drag({360, 500}, {360, 900}, 0.3);
    game().wait(0.5);
    EXPECT_GT(text->scrollView()->contentOffset().y, before);
}

}  // namespace
