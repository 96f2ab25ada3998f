/*
 * Plays the riddle screen by taps and checks what it shows, pays and stores: the way in from the
 * map, the layout, tiles and slots, right and wrong rows, the two paid tips, and data that cannot
 * be played. A test prepares its riddles and g_userData first, then calls startPass(), which waits
 * for the tiles to arrive unless told not to, and then taps. effects() and advertisements() report
 * what came since their last call, so a bare effects() marks where the next check starts. Pairs of
 * waits just before and just after a timed step pin its length.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "engine/scene/scroll_view.h"
#include "game/screens/level_view.h"
#include "tests/game/riddle_test_support.h"

namespace {

using riddle_test::answerOf;
using riddle_test::chars;
using riddle_test::RiddleTest;

// A null node or one that is not a sprite gives an empty name, so a comparison with a picture name
// fails instead of crashing.
std::string imageOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->imageName() : "";
}

// A null parent, an unused tag and a child that is not a label all give null, so one check for
// nullptr covers the three cases.
engine::Label* labelAt(engine::Node* parent, int tag) {
    return parent ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
}

// Log lines of one component while the object lives.
class LogLines {
  public:
    // The sink captures nothing, so it reaches the component name and the lines through static
    // storage. That storage is shared by all objects of this class: a second one made while the
    // first lives would clear the first one's lines. The name is set and the old lines are dropped
    // before the sink goes in, so no line is judged by an earlier name.
    explicit LogLines(std::string component) {
        component_() = std::move(component);
        lines_().clear();
        previous_ =
            engine::log::setSink([](engine::log::Level, std::string_view c, std::string_view m) {
                // The message comes as a view, so a string of its own is stored for reading after
                // the log call has returned.
                if (c == component_()) lines_().emplace_back(m);
            });
    }
    // Puts back the sink found at construction, so later tests log as before even when an ASSERT
    // leaves the scope early.
    ~LogLines() { engine::log::setSink(previous_); }
    const std::vector<std::string>& lines() const { return lines_(); }

  private:
    static std::string& component_() {
        static std::string c;
        return c;
    }
    static std::vector<std::string>& lines_() {
        static std::vector<std::string> l;
        return l;
    }
    engine::log::Sink previous_;
};

TEST_F(RiddleTest, AnOpenLevelOfTheMapStartsItsRiddleAndALockedOneNothing) {
    // Progress 3 opens riddles 1 to 3. The map's children are tagged from 0, so tag 3 below is
    // riddle 4, still locked, and tag 2 is riddle 3, the newest open one.
    g_userData.clsrwPassNum = 3;
    engine::Director::get().replaceScene(LevelView::scene(clsrw_GameLayer::kRiddleMapMode).get());
    game().wait(0.1);
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    engine::Node* container = map->getScrollView()->container();
    game().takeAudio();

    game().tap(container->getChildByTag(3)->worldAnchorPosition());
    game().platform().frames(3);
    // The locked level must leave the map in place and create no riddle screen, which a null
    // g_clsrw_mainlayer shows.
    EXPECT_EQ(g_clsrw_mainlayer, nullptr);
    EXPECT_NE(game().findByClass("LevelView"), nullptr);

    game().tap(container->getChildByTag(2)->worldAnchorPosition());
    game().platform().frames(3);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->passNum, 3);
    EXPECT_EQ(game().findByClass("clsrw_GameLayer"), static_cast<engine::Node*>(layer()));
    // Only the quiz clicks when a level starts.
    EXPECT_EQ(effects(), std::vector<std::string>{"begin.mp3"});
}

TEST_F(RiddleTest, TheScreenShowsTheFirstClueTheBadgeTheScoreAndTheButtons) {
    g_userData.allScore = 37;
    clsrw_GameLayer* riddle = startPass(7, false);
    ASSERT_NE(riddle, nullptr);
    ASSERT_NE(g_clsrw_datadic, nullptr);
    EXPECT_EQ(g_clsrw_datadic->text(clsrw_dic::answerKey(7)), answerOf(2));
    EXPECT_NE(game().findSprite("clsrw/gm_bg.png"), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"begin.mp3"});

    struct Button {
        engine::MenuItem* item;
        const char* normal;
        const char* pressed;
        engine::Vec2 at;
    };
    for (const Button& b :
         {Button{riddle->scoreBtn, "clsrw/gold1.png", "clsrw/gold2.png", {110, 720}},
          Button{riddle->paperTipBtn, "clsrw/btn_paper1.png", "clsrw/btn_paper2.png", {495, 720}},
          Button{riddle->tipBtn, "clsrw/btn_tip1.png", "clsrw/btn_tip2.png", {620, 720}}}) {
        ASSERT_NE(b.item, nullptr) << b.normal;
        EXPECT_EQ(game_test::GameSession::normalPicture(*b.item), b.normal);
        EXPECT_EQ(game_test::GameSession::selectedPicture(*b.item), b.pressed);
        EXPECT_EQ(b.item->worldAnchorPosition(), b.at) << b.normal;
    }
    // The up button is looked for by its picture among all nodes. Other tests tap kUpButton
    // blindly, so this check also ties that constant to the real button.
    bool up = false;
    for (engine::Node* node : game().nodes()) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        if (item && game_test::GameSession::normalPicture(*item) == "up1.png")
            up = item->worldAnchorPosition() == kUpButton;
    }
    EXPECT_TRUE(up);

    engine::Node* badge = riddle->getChildByTag(clsrw_GameLayer::kPassBadgeTag);
    EXPECT_EQ(imageOf(badge), "clsrw/score_bg.png");
    EXPECT_EQ(badge->position(), engine::Vec2(670, 1230));
    const float turned = badge->rotation();
    game().wait(2.5);
    // The badge turns 90 degrees in 2.5 s, which is 36 degrees per second, so the tolerance of 2
    // degrees allows for about 0.06 s of frame timing.
    EXPECT_NEAR(badge->rotation() - turned, 90, 2);
    engine::Label* pass = labelAt(riddle, clsrw_GameLayer::kPassLabelTag);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->string(), "7");
    EXPECT_EQ(pass->position(), engine::Vec2(670, 1230));
    engine::Label* score = labelAt(riddle, clsrw_GameLayer::kScoreLabelTag);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->string(), "37");
    EXPECT_EQ(score->fontSize(), 30);
    EXPECT_EQ(score->position(), engine::Vec2(140, 710));

    engine::Node* board = riddle->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    EXPECT_EQ(imageOf(board), "clsrw/qu_bg.png");
    EXPECT_EQ(board->position(), engine::Vec2(360, 940));
    engine::Label* clue = labelAt(board, 1);
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->string(), "1.C7.1");
    EXPECT_EQ(clue->fontSize(), 28);
    EXPECT_EQ(clue->horizontalAlignment(), engine::HorizontalAlign::Left);
    const engine::Size bs = board->contentSize();
    EXPECT_EQ(clue->dimensions(), engine::Size(bs.width - 70, bs.height - 60));
    // It has slid in from the box's left edge.
    EXPECT_EQ(clue->position(), engine::Vec2(bs.width * 0.5f + 10, 300));
    // Only the first clue is free; the second appears when it is paid for.
    EXPECT_EQ(labelAt(board, 2), nullptr);
}

TEST_F(RiddleTest, TheSlotsStandCentredInARowForAnswersOfTwoThreeFourAndEight) {
    // The row is centred on x 360 with a step of 83, so the first slot stands at 360 - (n - 1) ×
    // 41.5. For 3 slots that is 277, and for 4 it is 235.5, which is expected as 236: half pixels
    // are rounded up.
    const std::vector<std::pair<int, std::vector<float>>> cases{
        {2, {319, 402}},
        {3, {277, 360, 443}},
        {4, {236, 319, 402, 485}},
        {8, {70, 153, 236, 319, 402, 485, 568, 651}},
    };
    for (const auto& [n, xs] : cases) {
        // The riddle is rewritten before each start, so every round builds its slots from an
        // answer of n characters.
        writeRiddles(riddle_test::riddleEntries({{1, answerOf(n)}}));
        startPass(1, false);
        SCOPED_TRACE(n);
        ASSERT_EQ(slotCount(), n);
        // The built slot picture is 76 wide; neighbours stand 83 apart.
        ASSERT_EQ(slot(0)->contentSize().width, 76);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(slot(i)->worldAnchorPosition(),
                      engine::Vec2(xs[static_cast<std::size_t>(i)], 580));
            EXPECT_EQ(game_test::GameSession::normalPicture(*slot(i)), "clsrw/tiankong_bg.png");
            EXPECT_TRUE(slot(i)->isEmpty());
        }
    }
}

TEST_F(RiddleTest, TheCandidatesAreTheAnswerThenARunOfFillersFromTheFirstSeventeen) {
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(4)}}));
    const std::vector<std::string> fillers = chars(riddle_test::fillerChars(50));
    std::set<int> starts;
    // The start of the filler run is random, so the rules are checked over eight rounds and the
    // starts are collected to see that they vary.
    for (int round = 0; round < 8; ++round) {
        clsrw_GameLayer* riddle = startPass(1, false);
        ASSERT_EQ(riddle->boxes.size(), 32u);
        std::vector<std::string> text;
        for (const auto& box : riddle->boxes) text.push_back(box->zi);
        EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + 4), chars(answerOf(4)));
        // The position of the first filler in the pool gives the start of the run. This needs the
        // character to occur once in the pool, or an earlier match would give a wrong start.
        const auto first = std::find(fillers.begin(), fillers.end(), text[4]);
        ASSERT_NE(first, fillers.end());
        const int start = static_cast<int>(first - fillers.begin());
        EXPECT_LE(start, 16);
        // The comparison below reads 28 fillers from the start, so a start above 22 would run past
        // the 50 of the pool. The latest allowed start, 16, ends at 44.
        ASSERT_LE(start + 28, 50);
        EXPECT_EQ(std::vector<std::string>(text.begin() + 4, text.end()),
                  std::vector<std::string>(first, first + 28));
        starts.insert(start);
        // Every candidate is one tile of the menu.
        EXPECT_EQ(tiles().size(), 32u);
        game().wait(1.0);  // the clock reseeds the next pass
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(RiddleTest, TheCandidatesLandOnTheGridRowByRowAndMoveTenToTheRight) {
    // buildPass() is used here because the tiles must still be hidden at their starting places,
    // before any of them has appeared.
    clsrw_GameLayer* riddle = buildPass(1);
    std::vector<clsrw_Box*> all = tiles();
    ASSERT_EQ(all.size(), 32u);
    std::set<std::pair<int, int>> cells;
    std::vector<int> cellOf(32);
    for (std::size_t t = 0; t < all.size(); ++t) {
        EXPECT_FALSE(all[t]->isVisible());
        // The cell is worked back from the position: a tile at x 221 gives (221 - 55) / 83 = 2.
        // The division drops any remainder, so the exact position is compared afterwards to catch
        // a tile standing off the grid.
        const int col = static_cast<int>(all[t]->positionX() - 55) / 83;
        const int row = static_cast<int>(all[t]->positionY() - 40) / 83;
        EXPECT_EQ(all[t]->position(), engine::Vec2(col * 83.0f + 55, row * 83.0f + 40));
        cells.insert({col, row});
        // Cells are numbered along the rows of eight, so row 1, column 2 is cell 10. The tiles
        // need not be listed in cell order, hence the table.
        cellOf[t] = row * 8 + col;
    }
    // As many different cells as tiles means that no two tiles share a place.
    EXPECT_EQ(cells.size(), 32u);
    EXPECT_EQ(riddle->getChildByTag(clsrw_GameLayer::kBoxMenuTag)->position(),
              engine::Vec2(0, 150));

    // Each tile appears after (row × 0.2 + column × 0.08) s.
    std::vector<double> appeared(32, -1);
    const double start = game().platform().time();
    // The last cell, row 3 and column 7, is due after 0.6 + 0.56 = 1.16 s. The rest of the 1.3 s
    // lets that tile finish its move before the positions are checked.
    while (game().platform().time() - start < 1.3) {
        game().platform().frame();
        for (std::size_t t = 0; t < all.size(); ++t)
            if (appeared[t] < 0 && all[t]->isVisible())
                appeared[t] = game().platform().time() - start;
    }
    for (std::size_t t = 0; t < all.size(); ++t) {
        const int i = cellOf[t];
        const double delay = (i / 8) * 0.2 + (i % 8) * 0.08;
        // Cell 10 is due after 0.2 + 0.16 = 0.36 s. Visibility is looked at once per frame, so the
        // time found can be slightly late, which the tolerance covers.
        EXPECT_NEAR(appeared[t], delay, 0.04) << "cell " << i;
        EXPECT_EQ(all[t]->position(), engine::Vec2((i % 8) * 83.0f + 65, (i / 8) * 83.0f + 40));
    }
}

TEST_F(RiddleTest, TilesFillTheFirstEmptySlotAndARightRowEarnsFivePoints) {
    writeRiddles(riddle_test::riddleEntries({{4, answerOf(3)}}));
    // Progress 5 makes riddle 4 an older one, so solving it must pay points without moving the
    // progress.
    g_userData.clsrwPassNum = 5;
    g_userData.allScore = 10;
    startPass(4);
    effects();

    tapTile("秋");
    EXPECT_EQ(row(), "秋__");
    EXPECT_EQ(effects(), std::vector<std::string>{"btn_click.mp3"});
    EXPECT_EQ(visibleTile("秋"), nullptr);
    ASSERT_NE(slot(0)->charLabel(), nullptr);
    EXPECT_EQ(slot(0)->charLabel()->string(), "秋");
    EXPECT_EQ(slot(0)->charLabel()->fontSize(), 28);
    tapTile("春");
    EXPECT_EQ(row(), "秋春_");
    // A tap on a filled slot gives its tile back; the next tile takes the first empty slot.
    tapSlot(0);
    EXPECT_EQ(row(), "_春_");
    EXPECT_NE(visibleTile("秋"), nullptr);
    EXPECT_EQ(slot(0)->charLabel(), nullptr);
    tapTile("夏");
    EXPECT_EQ(row(), "夏春_");
    // Both tiles go back and are placed again in the right order, since a full row is judged at
    // once and a wrong one would start the red blink.
    tapSlot(0);
    tapSlot(1);
    spell("春夏");
    EXPECT_EQ(row(), "春夏_");
    EXPECT_EQ(dialog(), nullptr);

    tapTile("秋");
    EXPECT_EQ(row(), "春夏秋");
    // A right row locks its slots at once, so no tile can be taken back during the blink.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(slot(i)->bTouchable);
        EXPECT_EQ(slot(i)->charLabel()->color(), engine::colors::black);
    }
    EXPECT_FALSE(layer()->bCanPlay);
    // The riddle is paid for at once; the row blinks for a second, then the dialog opens.
    EXPECT_EQ(g_userData.allScore, 15);
    // Waiting 0.9 s and then 0.2 s puts the opening of the dialog between 0.9 and 1.1 s after the
    // last tile.
    game().wait(0.9);
    EXPECT_EQ(dialog(), nullptr);
    game().wait(0.2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->localZOrder(), 666);
    EXPECT_EQ(dialog()->para.answerText, answerOf(3));
    EXPECT_EQ(dialog()->para.explainText, "E4");
    EXPECT_EQ(dialog()->para.goldNum, 5);
    EXPECT_EQ(dialog()->para.passNum, 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(slot(i)->charLabel()->isVisible());
    // The score is read again here because the opening of the dialog must not pay a second time.
    EXPECT_EQ(g_userData.allScore, 15);
    EXPECT_EQ(storedInt("All_Score"), 15);
    // An older riddle solved again leaves the progress where it was.
    EXPECT_EQ(g_userData.clsrwPassNum, 5);
    EXPECT_EQ(storedInt("CLSRW_PASSNUM"), 5);
}

TEST_F(RiddleTest, SolvingTheNewestRiddleOpensTheNextAndTheLastStaysTheLast) {
    for (int pass : {1, 161, 162}) {
        SCOPED_TRACE(pass);
        g_userData.clsrwPassNum = pass;
        startPass(pass);
        spell(answerOf(2));
        game().wait(1.1);
        ASSERT_NE(dialog(), nullptr);
        // Riddle 1 leads to 2 and 161 to 162, but 162 stays at 162, so the stored progress never
        // names a riddle that does not exist.
        const int expected = pass == 162 ? 162 : pass + 1;
        EXPECT_EQ(g_userData.clsrwPassNum, expected);
        EXPECT_EQ(storedInt("CLSRW_PASSNUM"), expected);
    }
}

TEST_F(RiddleTest, LeavingWhileTheRightRowBlinksKeepsTheRiddleSolved) {
    g_userData.allScore = 10;
    startPass(1);
    spell(answerOf(2));
    // The tap comes right after the last tile, long before the dialog would open, so points and
    // progress must already be stored when the row is completed and not when the blink ends.
    game().tap(kUpButton);
    game().wait(1.5);
    ASSERT_NE(game().findByClass("LevelView"), nullptr);
    EXPECT_EQ(g_userData.allScore, 15);
    EXPECT_EQ(storedInt("All_Score"), 15);
    EXPECT_EQ(storedInt("CLSRW_PASSNUM"), 2);
}

TEST_F(RiddleTest, LeavingLateInTheRightBlinkOpensNoDialogUnderTheMap) {
    auto* backend = dynamic_cast<engine::RecordingAudioBackend*>(engine::audio().backend());
    ASSERT_NE(backend, nullptr);
    // The map's music must be the one playing beforehand, or the checks at the end would say
    // nothing about the dialog leaving it alone.
    ASSERT_EQ(backend->music().track(), "bg.mp3");
    startPass(1);
    spell(answerOf(2));
    // The blink ends while the screen fades out to the map.
    game().wait(0.6);
    // Drops the sounds of the spelling. The up button is then tapped 0.6 s into the blink, and the
    // 1 s wait that follows passes the blink's end at 1.0 s, so a dialog opened late would be
    // heard through its music.
    game().takeAudio();
    game().tap(kUpButton);
    game().wait(1.0);
    ASSERT_NE(game().findByClass("LevelView"), nullptr);
    EXPECT_EQ(game_test::describe(game().takeAudio()), std::vector<std::string>{});
    EXPECT_TRUE(backend->music().isPlaying());
    EXPECT_EQ(backend->music().track(), "bg.mp3");
    // The dialog's arrival counts towards the advertisements, so a hidden one could also give
    // itself away here.
    EXPECT_EQ(advertisements(), 0);
    EXPECT_EQ(storedInt("CLSRW_PASSNUM"), 2);
}

TEST_F(RiddleTest, AWrongRowBlinksRedAndGivesBackOnlyThePlayersTiles) {
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(4)}}));
    g_userData.allScore = 10;
    startPass(1);
    game().tap(kTipButton);  // 春 is revealed in the first slot
    game().wait(1);
    ASSERT_EQ(row(), "春___");
    // The score is noted after the tip has been paid, so the later comparison shows that a wrong
    // row itself costs nothing.
    const int score = g_userData.allScore;
    const std::vector<std::string> fillers = chars(riddle_test::fillerChars(50));
    // The first four candidates are the answer's own characters, so index 4 is the first filler
    // and makes the row wrong.
    const std::string wrong = layer()->boxes[4]->zi;
    spell("夏" + wrong + "冬");
    EXPECT_EQ(row(), "春夏" + wrong + "冬");
    // The revealed slot is not the player's doing: it stays black and visible while the other
    // three blink red.
    EXPECT_EQ(slot(0)->charLabel()->color(), engine::colors::black);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(slot(i)->charLabel()->color(), engine::Color3(255, 0, 0)) << i;
        EXPECT_FALSE(slot(i)->bTouchable);
    }
    // While it blinks neither a tile nor a slot changes the row.
    tapSlot(1);
    EXPECT_EQ(row(), "春夏" + wrong + "冬");
    tapTile("秋");
    EXPECT_EQ(row(), "春夏" + wrong + "冬");
    // The wrong row is still there after 1.9 s and cleared after 2.1 s, so its blink takes 2 s,
    // twice as long as that of a right row.
    game().wait(1.9);
    EXPECT_EQ(row(), "春夏" + wrong + "冬");
    EXPECT_TRUE(slot(0)->charLabel()->isVisible());
    game().wait(0.2);
    EXPECT_EQ(row(), "春___");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(slot(i)->bTouchable);
    for (const std::string& zi : {std::string("夏"), wrong, std::string("冬")})
        EXPECT_NE(visibleTile(zi), nullptr) << zi;
    EXPECT_EQ(visibleTile("春"), nullptr);
    // Of the 32 tiles only the revealed one stays hidden; the three of the player are back.
    EXPECT_EQ(visibleTileCount(), 31);
    EXPECT_EQ(g_userData.allScore, score);
    EXPECT_EQ(dialog(), nullptr);
    // The row takes tiles again.
    spell("夏秋冬");
    game().wait(1.1);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(RiddleTest, TapsOnAnEmptyAnUntouchableOrARevealedSlotChangeNothing) {
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(3)}}));
    g_userData.allScore = 10;
    startPass(1);
    tapSlot(1);
    EXPECT_EQ(row(), "___");
    EXPECT_EQ(visibleTileCount(), 32);

    game().tap(kTipButton);
    game().wait(1);
    tapSlot(0);
    EXPECT_EQ(row(), "春__");
    EXPECT_TRUE(slot(0)->bTipState);
    EXPECT_EQ(visibleTile("春"), nullptr);

    tapTile("夏");
    // The flag is cleared by hand, without a blink running, to show that it alone stops a slot
    // from giving back its tile.
    slot(1)->bTouchable = false;
    tapSlot(1);
    EXPECT_EQ(row(), "春夏_");
    EXPECT_EQ(visibleTile("夏"), nullptr);
}

TEST_F(RiddleTest, TheRevealTipGivesBackThePlayersTileAndTakesTheRightOneFromAnySlot) {
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(4)}}));
    g_userData.allScore = 20;
    startPass(1);
    effects();
    // An answer of four characters takes indexes 0 to 3, so index 5 is a filler.
    const std::string wrong = layer()->boxes[5]->zi;
    // The player has put a filler in the first slot and the first answer tile in the third.
    spell(wrong + "夏春");
    ASSERT_EQ(row(), wrong + "夏春_");
    effects();

    game().tap(kTipButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"money.mp3"});
    // The revealed 春 left the third slot, and the filler is back among the candidates.
    EXPECT_EQ(row(), "春夏__");
    EXPECT_TRUE(slot(0)->bTipState);
    // Comparing the tile itself, not just its character, shows that the slot holds the candidate
    // made for this place in the answer.
    EXPECT_EQ(slot(0)->boundBox(), layer()->boxes[0].get());
    EXPECT_NE(visibleTile(wrong), nullptr);
    EXPECT_EQ(visibleTile("春"), nullptr);
    EXPECT_EQ(visibleTileCount(), 30);
    // The rule that every tip and tap has to keep: a tile is held by at most one slot, and it is
    // visible exactly when no slot holds it. Breaking it would lose a character or offer it twice.
    for (const auto& box : layer()->boxes) {
        int holders = 0;
        for (int i = 0; i < slotCount(); ++i) holders += slot(i)->boundBox() == box.get() ? 1 : 0;
        EXPECT_LE(holders, 1);
        EXPECT_EQ(box->isVisible(), holders == 0) << box->zi;
    }
    EXPECT_EQ(g_userData.allScore, 18);

    // The next tip fixes the second slot, holding its right tile already, and nothing else.
    game().wait(1);
    game().tap(kTipButton);
    EXPECT_EQ(row(), "春夏__");
    EXPECT_TRUE(slot(1)->bTipState);
    EXPECT_EQ(visibleTileCount(), 30);
    // The second reveal costs its 2 points, 18 to 16, although the right tile was already there,
    // because it fixes the slot for good.
    EXPECT_EQ(g_userData.allScore, 16);
}

TEST_F(RiddleTest, TipsPayWhenTheyAreGivenAndTheCostFliesFromTheScoreButton) {
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(3)}}));
    g_userData.allScore = 10;
    startPass(1);
    game().tap(kTipButton);
    EXPECT_EQ(g_userData.allScore, 8);
    EXPECT_EQ(storedInt("All_Score"), 8);
    auto* cost =
        dynamic_cast<engine::Label*>(layer()->getChildByTag(clsrw_GameLayer::kCostLabelTag));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->string(), "-2");
    EXPECT_EQ(cost->color(), engine::colors::yellow);
    EXPECT_EQ(cost->fontSize(), 30);
    // The score itself drops at once, but the label keeps the old number until the flying cost is
    // gone. Here 8 is already stored while 10 is still shown.
    EXPECT_EQ(scoreShown(), 10);
    game().wait(0.85);
    EXPECT_EQ(layer()->getChildByTag(clsrw_GameLayer::kCostLabelTag), nullptr);
    EXPECT_EQ(scoreShown(), 8);

    game().tap(kPaperButton);
    cost = dynamic_cast<engine::Label*>(layer()->getChildByTag(clsrw_GameLayer::kCostLabelTag));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->string(), "-1");
    EXPECT_EQ(cost->color(), engine::colors::black);
    EXPECT_EQ(g_userData.allScore, 7);
    EXPECT_EQ(cost->position().x, 130);
    game().wait(0.4);
    // The cost rises from y 730 and is 35 higher after 0.4 s; the tolerance of 3 allows for frame
    // timing.
    EXPECT_NEAR(cost->position().y, 730 + 35, 3);
    game().wait(0.45);
    EXPECT_EQ(scoreShown(), 7);
}

TEST_F(RiddleTest, WithOnePointTheRevealIsRefusedAndTheClueSold) {
    g_userData.allScore = 1;
    startPass(1);
    effects();
    // A reveal costs 2 points and a clue 1, so a score of 1 refuses the first and still buys the
    // second.
    game().tap(kTipButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"alert.mp3"});
    EXPECT_EQ(row(), "__");
    engine::Sprite* box = game().findSprite("tip_bg.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->position(), engine::Vec2(360, 920));
    EXPECT_EQ(box->localZOrder(), 10);
    EXPECT_NE(game().findSprite("tip_noScore.png"), nullptr);
    bool rate = false;
    for (engine::Node* node : game().nodes()) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        rate = rate || (item && game_test::GameSession::normalPicture(*item) == "mark_btn1.png");
    }
    EXPECT_TRUE(rate);
    EXPECT_EQ(g_userData.allScore, 1);

    game().tap(kPaperButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"money.mp3"});
    EXPECT_EQ(g_userData.allScore, 0);
    engine::Node* board = layer()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    ASSERT_NE(labelAt(board, 2), nullptr);
    EXPECT_EQ(labelAt(board, 2)->string(), "2.C1.2");
    game().wait(0.6);
    // The second clue comes to rest 80 below the first, which stands at y 300.
    EXPECT_EQ(labelAt(board, 2)->position(),
              engine::Vec2(board->contentSize().width * 0.5f + 10, 220));

    // With nothing left the clue is refused too.
    game().tap(kPaperButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"alert.mp3"});
    EXPECT_EQ(labelAt(board, 3), nullptr);
    // The index counts the clues shown so far, and a refused tap must not move it, or the clue
    // would be skipped later.
    EXPECT_EQ(layer()->paperTipIndex, 2);

    // The rating button of the box pays 50 points, shown at once.
    game().wait(0.9);
    // The button is looked up only now, after the second refusal, so that it belongs to a box on
    // the screen at this moment.
    engine::MenuItem* rateButton = nullptr;
    for (engine::Node* node : game().nodes()) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        if (item && game_test::GameSession::normalPicture(*item) == "mark_btn1.png")
            rateButton = item;
    }
    ASSERT_NE(rateButton, nullptr);
    game().tap(rateButton->worldAnchorPosition());
    EXPECT_EQ(g_userData.allScore, 50);
    // Points gained are shown without delay, unlike a cost, which reaches the label after its
    // flight.
    EXPECT_EQ(scoreShown(), 50);
}

TEST_F(RiddleTest, TheThirdRevealTipOfTheRunAsksForAnAdvertisementEvenWithoutScore) {
    g_userData.allScore = 0;
    startPass(1);
    std::vector<int> ads;
    // With no points each of the eight taps is refused, yet each one counts. The third and the
    // eighth ask for an advertisement, so the second request comes five calls after the first.
    for (int use = 1; use <= 8; ++use) {
        game().tap(kTipButton);
        ads.push_back(advertisements());
    }
    EXPECT_EQ(ads, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(clsrw_GameLayer::adsCallCount, 8);
    EXPECT_EQ(g_userData.allScore, 0);
}

TEST_F(RiddleTest, AfterTheThirdClueTheClueButtonChargesNothingAndShowsNothing) {
    g_userData.allScore = 10;
    startPass(1);
    game().tap(kPaperButton);
    game().tap(kPaperButton);
    EXPECT_EQ(g_userData.allScore, 8);
    engine::Node* board = layer()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    for (int k = 1; k <= 3; ++k) ASSERT_NE(labelAt(board, k), nullptr) << k;
    // The number of children is kept to show that the extra taps add nothing to the board, not
    // even an empty label.
    const std::size_t children = board->childCount();
    effects();
    for (int i = 0; i < 3; ++i) game().tap(kPaperButton);
    EXPECT_EQ(g_userData.allScore, 8);
    EXPECT_EQ(board->childCount(), children);
    EXPECT_EQ(effects(), std::vector<std::string>{});
    // The index was 3 with all three clues shown. The first extra tap moves it to 4 and the next
    // two leave it there, so it does not grow with further taps.
    EXPECT_EQ(layer()->paperTipIndex, 4);
}

TEST_F(RiddleTest, QuickRepeatedTipsPayOncePerUseAndNeverTakeTheScoreBelowZero) {
    // With eight characters four reveals could not complete the row, so no solving adds points to
    // the sum.
    writeRiddles(riddle_test::riddleEntries({{1, answerOf(8)}}));
    g_userData.allScore = 3;
    startPass(1);
    // The first tap takes 3 down to 1 and the other three are refused. The clue taps below then
    // take 1 down to 0 once.
    for (int i = 0; i < 4; ++i) game().tap(kTipButton);
    EXPECT_EQ(row(), "春_______");
    EXPECT_EQ(g_userData.allScore, 1);
    for (int i = 0; i < 4; ++i) game().tap(kPaperButton);
    EXPECT_EQ(g_userData.allScore, 0);
    engine::Node* board = layer()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    EXPECT_NE(labelAt(board, 2), nullptr);
    EXPECT_EQ(labelAt(board, 3), nullptr);
    // Once the flights are over the label must agree with the score; late arrivals may not
    // subtract a second time.
    game().wait(1);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedInt("All_Score"), 0);
    EXPECT_EQ(scoreShown(), 0);

    // Leaving while the cost still flies keeps the tip paid.
    g_userData.allScore = 2;
    game().tap(kTipButton);
    game().tap(kUpButton);
    game().wait(1);
    EXPECT_EQ(g_userData.allScore, 0);
    EXPECT_EQ(storedInt("All_Score"), 0);
}

TEST_F(RiddleTest, ARevealBeforeItsTileHasLandedKeepsTheTileHidden) {
    g_userData.allScore = 10;
    startPass(1, false);
    // Two reveals complete the two-character answer while the tiles are still on their way, so the
    // riddle is solved before they have landed.
    game().tap(kTipButton);
    game().tap(kTipButton);
    EXPECT_EQ(row(), answerOf(2));
    game().wait(kArrival + 1.1);
    // The tiles' own appearing comes after the reveal and must not bring back the two that are
    // already in slots, which leaves 32 - 2 = 30.
    EXPECT_EQ(visibleTileCount(), 30);
    EXPECT_EQ(visibleTile("春"), nullptr);
    EXPECT_EQ(visibleTile("夏"), nullptr);
    ASSERT_NE(dialog(), nullptr);
    // Two reveals cost 4 and the solved riddle pays 5, so 10 becomes 11.
    EXPECT_EQ(g_userData.allScore, 10 - 4 + 5);
}

TEST_F(RiddleTest, ARiddleThatCannotBePlayedSaysWhyOnceAndItsUpButtonStillLeads) {
    struct Case {
        const char* name;
        int pass;
        std::map<std::string, std::string> riddles;
        std::string confuse;
        const char* says;
    };
    auto withoutAnswer = riddle_test::riddleEntries();
    withoutAnswer.erase(clsrw_dic::answerKey(70));
    // An answer of 32 characters would take up all 32 tiles and leave no place for a filler.
    std::string longAnswer;
    for (int i = 0; i < 32; ++i) longAnswer += "春";
    const std::vector<Case> cases{
        {"past the last", 163, riddle_test::riddleEntries(), riddle_test::fillerChars(50),
         "riddle 163 is not one of 1 to 162"},
        {"no pass 0", 0, riddle_test::riddleEntries(), riddle_test::fillerChars(50),
         "riddle 0 is not one of 1 to 162"},
        {"no answer", 70, withoutAnswer, riddle_test::fillerChars(50), "riddle 70 has no answer"},
        {"answer of 32", 2, riddle_test::riddleEntries({{2, longAnswer}}),
         riddle_test::fillerChars(50), "has 32 characters"},
        {"answer of bytes", 2, riddle_test::riddleEntries({{2, "ab"}}),
         riddle_test::fillerChars(50), "not made of 3-byte characters"},
        {"33 fillers", 3, riddle_test::riddleEntries(), riddle_test::fillerChars(33),
         "confuse_str has 33 characters"},
        {"no fillers", 3, riddle_test::riddleEntries(), "", "confuse_str has 0 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRiddles(c.riddles);
        writeStrings(c.confuse);
        game().relaunch();
        // The score is set after the relaunch, so it is 10 whatever the relaunch has loaded.
        g_userData.allScore = 10;
        {
            // The inner scope ends the log capture before the buttons are tapped, so only the
            // start of the riddle is judged.
            LogLines logs("riddle");
            ASSERT_NE(startPass(c.pass), nullptr);
            std::vector<std::string> refusals;
            for (const std::string& line : logs.lines())
                if (line.find("cannot be played") != std::string::npos) refusals.push_back(line);
            // One refusal is required before its text is read; none would leave nothing to index,
            // and several would mean the reason was repeated.
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_NE(refusals[0].find(c.says), std::string::npos) << refusals[0];
        }
        EXPECT_EQ(tiles().size(), 0u);
        EXPECT_EQ(slotCount(), 0);
        game().tap(kTipButton);
        game().tap(kPaperButton);
        EXPECT_LE(g_userData.allScore, 10);
        game().tap(kUpButton);
        game().wait(0.7);
        auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->mode, clsrw_GameLayer::kRiddleMapMode);
    }
}

TEST_F(RiddleTest, AMissingClueShowsNothingAndIsNotSoldAndAMissingExplanationLeavesItEmpty) {
    auto entries = riddle_test::riddleEntries();
    // Clues 1 and 2 are taken out but clue 3 stays, so the test can show that an absent clue is
    // passed over and does not end the row of clues.
    entries.erase(clsrw_dic::clueKey(5, 1));
    entries.erase(clsrw_dic::clueKey(5, 2));
    entries.erase(clsrw_dic::explainKey(5));
    writeRiddles(entries);
    g_userData.allScore = 10;
    startPass(5);
    engine::Node* board = layer()->getChildByTag(clsrw_GameLayer::kQuestionPicTag);
    EXPECT_EQ(labelAt(board, 1), nullptr);
    game().tap(kPaperButton);
    EXPECT_EQ(labelAt(board, 2), nullptr);
    EXPECT_EQ(g_userData.allScore, 10);
    // The first tap charged nothing for clue 2 but still moved on, so this one shows clue 3 and
    // takes the single point, 10 to 9.
    game().tap(kPaperButton);
    ASSERT_NE(labelAt(board, 3), nullptr);
    EXPECT_EQ(labelAt(board, 3)->string(), "3.C5.3");
    EXPECT_EQ(g_userData.allScore, 9);
    spell(answerOf(2));
    game().wait(1.1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->para.explainText, "");
}

TEST_F(RiddleTest, TheBackKeyDoesNothingInARiddle) {
    startPass(1);
    game().keyBack();
    // In other tests 0.7 s is long enough for the map to appear, so a change of screen started by
    // the key would be noticed here.
    game().wait(0.7);
    EXPECT_EQ(game().findByClass("clsrw_GameLayer"), static_cast<engine::Node*>(layer()));
}

}  // namespace
