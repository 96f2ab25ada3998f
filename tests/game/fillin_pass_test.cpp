// A fill-in pass: how it is entered and laid out, the falling tiles, the answer slots, the
// check by position, the release of a wrong answer and the timer.
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "engine/scene/particle_system.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite_batch.h"
#include "game/screens/level_view.h"
#include "tests/game/fillin_test_support.h"

namespace {

using fillin_test::FillInTest;

engine::MenuItem* ctrlButton(ggxs_GameLayer* layer, const std::string& picture) {
    for (const auto& child : layer->children()) {
        if (child->localZOrder() != ggxs_GameLayer::kCtrlMenuZOrder) continue;
        for (const auto& item : child->children()) {
            auto* button = dynamic_cast<engine::MenuItem*>(item.get());
            if (button && game_test::GameSession::normalPicture(*button) == picture) return button;
        }
    }
    return nullptr;
}

TEST_F(FillInTest, TheLevelMapStartsOnlyOpenPassesThroughTheLoadingScene) {
    g_userData.ggxsPassNum = 30;
    engine::Director::get().replaceScene(LevelView::scene(2).get());
    game().wait(0.6);
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->curPage, 1);
    EXPECT_EQ(DBUtil::m_ggxsTableData.size(), 100u);
    engine::Node* levels = map->getScrollView()->container();

    game().takeAudio();
    game().tap(levels->getChildByTag(30)->worldAnchorPosition());  // level 31: locked
    game().platform().frames(3);
    EXPECT_EQ(game().findByClass("LevelView"), map);
    EXPECT_TRUE(game().takeAudio().empty());

    g_ggxs_mainlayer = nullptr;
    game().tap(levels->getChildByTag(29)->worldAnchorPosition());
    // One frame of the logo, then the play layer.
    EXPECT_NE(game().findByClass("ggxs_LoadingScene"), nullptr);
    EXPECT_NE(game().findSprite("myLogo.png"), nullptr);
    game().platform().frames(2);
    ggxs_GameLayer* pass = layer();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(game().findByClass("ggxs_GameLayer"), static_cast<engine::Node*>(pass));
    EXPECT_EQ(pass->grade, 0);
    EXPECT_EQ(pass->passNum, 30);
    EXPECT_EQ(pass->poemRow.title, "T29");
    // Entering a fill-in level makes no click; the pass stops the music and starts its sound.
    EXPECT_EQ(game_test::describe(game().takeAudio()),
              (std::vector<std::string>{"stop_music", "effect begin.mp3"}));

    // The back button leads to the fill-in map, and the layer's global goes with the layer.
    game().wait(0.5);
    game().tap(ctrlButton(pass, "up1.png")->worldAnchorPosition());
    game().wait(1.0);
    map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 2);
    EXPECT_EQ(g_ggxs_mainlayer, nullptr);
}

TEST_F(FillInTest, APassIsLaidOutWithItsBarScoreAndButtons) {
    g_userData.allScore = 37;
    ggxs_GameLayer* pass = startPass(3, false);
    ASSERT_NE(pass, nullptr);

    engine::Sprite* bg = game().findSprite("ggxs/gm_bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->position(), engine::Vec2(360, 640));
    auto* snow = dynamic_cast<engine::ParticleSystem*>(game().findByClass("ParticleSystem"));
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->fileName(), "xuehua2.plist");
    EXPECT_EQ(snow->position(), engine::Vec2(360, 640));
    EXPECT_EQ(snow->localZOrder(), 1);
    ASSERT_NE(pass->batchNode, nullptr);
    EXPECT_EQ(pass->batchNode->imageName(), "res.png");
    EXPECT_EQ(pass->batchNode->capacity(), 29u);

    const struct {
        const char* normal;
        const char* pressed;
        engine::Vec2 at;
    } buttons[] = {{"btn_tip_on.png", "btn_tip_off.png", {500, 290}},
                   {"btn_timutip_on.png", "btn_timutip_off.png", {640, 290}},
                   {"up1.png", "up2.png", {80, 1200}}};
    for (const auto& b : buttons) {
        engine::MenuItem* item = ctrlButton(pass, b.normal);
        ASSERT_NE(item, nullptr) << b.normal;
        EXPECT_EQ(game_test::GameSession::selectedPicture(*item), b.pressed);
        EXPECT_EQ(item->position(), b.at) << b.normal;
    }
    EXPECT_EQ(pass->meanTipBtn, ctrlButton(pass, "btn_tip_on.png"));
    EXPECT_EQ(pass->titleTipBtn, ctrlButton(pass, "btn_timutip_on.png"));

    engine::ProgressTimer* timer = bar();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->sprite()->imageName(), "ggxs/bar2.png");
    EXPECT_FLOAT_EQ(timer->percentage(), 100);
    EXPECT_EQ(timer->midpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(timer->barChangeRate(), engine::Vec2(1, 0));
    EXPECT_NEAR(timer->positionY(), 1203.2f, 1e-3);
    engine::Node* frame = pass->getChildByTag(ggxs_GameLayer::kProgressFrameTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(frame)->imageName(), "ggxs/bar1.png");
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(frame)->isFrame());
    EXPECT_EQ(frame->position(), timer->position());

    engine::Node* coin = pass->getChildByTag(ggxs_GameLayer::kScoreBgTag);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(coin)->imageName(), "gold_bg.png");
    EXPECT_FLOAT_EQ(coin->scale(), 0.8f);
    EXPECT_EQ(coin->position(), engine::Vec2(100, 290));
    auto* score = dynamic_cast<engine::Label*>(pass->getChildByTag(ggxs_GameLayer::kScoreLabelTag));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->string(), "37");
    EXPECT_EQ(score->fontSize(), 30);
    EXPECT_EQ(score->color(), engine::colors::yellow);
    EXPECT_EQ(score->position(), engine::Vec2(200, 290));

    // The Back key does nothing here.
    game().keyBack();
    game().wait(1.0);
    EXPECT_EQ(game().findByClass("ggxs_GameLayer"), static_cast<engine::Node*>(pass));
}

struct ColumnsCase {
    int options;
    int columns;
    float left;
};

class FillInColumnsTest : public FillInTest, public ::testing::WithParamInterface<ColumnsCase> {
    void SetUp() override {}
};

// Each tile is placed above the screen in its column and falls to its row after a delay of
// half a second per row and 0.18 s per column.
TEST_P(FillInColumnsTest, TilesFallIntoTheirColumnsRowByRow) {
    const ColumnsCase c = GetParam();
    GgxsTableRow row = fillin_test::generatedRow(0);
    row.question = fillin_test::hanziRun(0, c.options);
    launch({row});
    ggxs_GameLayer* pass = startPass(1, false);
    ASSERT_EQ(pass->optBoxes.size(), static_cast<std::size_t>(c.options));

    // Each tile's y, frame by frame, from the first frame the pass is on screen: sample k is
    // (k + 1) / 60 s after the start.
    std::map<ggxs_Box*, std::vector<float>> ys;
    for (int f = 0; f < 180; ++f) {
        for (ggxs_Box* box : tiles()) ys[box].push_back(box->positionY());
        game().platform().frame();
    }
    std::set<std::pair<int, int>> cells;
    for (ggxs_Box* box : tiles()) {
        const int col = static_cast<int>(std::lround((box->positionX() - c.left) / 150));
        const int rowIndex = static_cast<int>(std::lround((box->positionY() - 475) / 150));
        EXPECT_EQ(box->positionX(), c.left + 150.0f * col);
        EXPECT_EQ(box->positionY(), 475.0f + 150.0f * rowIndex);
        ASSERT_GE(col, 0);
        ASSERT_LT(col, c.columns);
        cells.insert({col, rowIndex});

        const std::vector<float>& track = ys[box];
        std::size_t firstMove = 0;
        while (firstMove < track.size() && track[firstMove] == 1500.0f) ++firstMove;
        const double delay = 0.5 * rowIndex + 0.18 * col;
        EXPECT_NEAR(static_cast<double>(firstMove + 1) / 60.0, delay, 1.0 / 60 + 1e-6)
            << "tile at column " << col << ", row " << rowIndex;
    }
    // Grid places 0 ... n - 1 are filled, row 0 first: no gaps, no tile on another's cell.
    std::set<std::pair<int, int>> expected;
    for (int j = 0; j < c.options; ++j) expected.insert({j % c.columns, j / c.columns});
    EXPECT_EQ(cells, expected);
}

INSTANTIATE_TEST_SUITE_P(OptionCounts, FillInColumnsTest,
                         ::testing::Values(ColumnsCase{9, 3, 215}, ColumnsCase{10, 4, 140},
                                           ColumnsCase{12, 4, 140}),
                         [](const ::testing::TestParamInfo<ColumnsCase>& info) {
                             return std::to_string(info.param.options) + "Options";
                         });

struct SlotsCase {
    int answer;
    const char* picture;
    float left;
    float step;
};

class FillInSlotsTest : public FillInTest, public ::testing::WithParamInterface<SlotsCase> {
    void SetUp() override {}
};

TEST_P(FillInSlotsTest, EachSelectedCharacterShowsInTheNextSlot) {
    const SlotsCase c = GetParam();
    GgxsTableRow row = fillin_test::generatedRow(0);
    row.question = fillin_test::hanziRun(0, 9);
    row.answer = fillin_test::hanziRun(0, c.answer);
    launch({row});
    startPass(1);
    // All but the last character of the answer, in order: no check yet.
    const std::string partial = fillin_test::hanziRun(0, c.answer - 1);
    spell(partial);
    const std::vector<engine::Sprite*> shown = slots();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.answer - 1));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->tag(), ggxs_GameLayer::kFirstSlotTag + static_cast<int>(i));
        EXPECT_EQ(shown[i]->imageName(), c.picture);
        EXPECT_EQ(shown[i]->position(), engine::Vec2(c.left + c.step * i, 950)) << i;
        auto* label =
            dynamic_cast<engine::Label*>(shown[i]->getChildByTag(ggxs_GameLayer::kSlotLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), fillin_test::hanzi(static_cast<int>(i)));
        EXPECT_EQ(label->fontSize(), 40);
        EXPECT_EQ(label->color(), (engine::Color3{25, 25, 25}));
        EXPECT_EQ(label->position(), engine::Vec2(shown[i]->contentSize().width / 2,
                                                  shown[i]->contentSize().height / 2));
    }
    EXPECT_EQ(slotText(), partial);
    EXPECT_EQ(layer()->selectedSeqArr.size(), shown.size());
}

INSTANTIATE_TEST_SUITE_P(AnswerLengths, FillInSlotsTest,
                         ::testing::Values(SlotsCase{5, "ggxs/opkong1.png", 110, 120},
                                           SlotsCase{6, "ggxs/opkong2.png", 90, 90},
                                           SlotsCase{7, "ggxs/opkong2.png", 90, 90}),
                         [](const ::testing::TestParamInfo<SlotsCase>& info) {
                             return std::to_string(info.param.answer) + "Characters";
                         });

TEST_F(FillInTest, ASelectedTileWearsItsMarkAndADeselectedOneClosesTheSlotsUp) {
    startPass(1);
    const std::string a = fillin_test::hanzi(0), b = fillin_test::hanzi(1),
                      c = fillin_test::hanzi(2);
    ggxs_Box* tileB = freeTile(b);
    spell(a + b + c);
    EXPECT_EQ(slotText(), a + b + c);
    EXPECT_TRUE(tileB->bSelected);
    engine::Node* picture = tileB->getChildByTag(Box::kBackgroundTag);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(picture)->imageName(), "ggxs/kong1.png");
    auto* mark = dynamic_cast<engine::Sprite*>(picture->getChildByTag(Box::kSelectionMarkTag));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->imageName(), "ggxs/sel.png");
    EXPECT_EQ(mark->position(), engine::Vec2(65, 65));
    auto* text = dynamic_cast<engine::Label*>(tileB->getChildByTag(Box::kCharLabelTag));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color(), engine::colors::white);
    // Every tap bursts a focus ring at its tile.
    EXPECT_GE(spritesNamed(layer(), "focus.png"), 3);
    const std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "click.mp3"), 3);

    // The same tile again: it lets go, and the slots close up behind it.
    tapTile(tileB);
    EXPECT_FALSE(tileB->bSelected);
    EXPECT_EQ(picture->getChildByTag(Box::kSelectionMarkTag), nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(tileB->getChildByTag(Box::kCharLabelTag))->color(),
              (engine::Color3{108, 51, 101}));
    EXPECT_EQ(slotText(), a + c);
    ASSERT_EQ(slots().size(), 2u);
    EXPECT_EQ(slots()[1]->tag(), ggxs_GameLayer::kFirstSlotTag + 1);
    EXPECT_EQ(slots()[1]->position(), engine::Vec2(230, 950));
    ASSERT_EQ(layer()->selectedSeqArr.size(), 2u);
    EXPECT_EQ(std::string(layer()->selectedSeqArr[1]->zi), c);
}

TEST_F(FillInTest, TheRightCharactersInTheWrongOrderAreWrongAndLetGoAfterAPause) {
    ggxs_GameLayer* pass = startPass(1);
    const std::string answer = pass->poemRow.answer;
    // The first two swapped.
    const std::string swapped = answer.substr(3, 3) + answer.substr(0, 3) + answer.substr(6);
    spell(swapped);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(slotText(), swapped);
    EXPECT_EQ(pass->checkResult(), -1);
    EXPECT_EQ(count(effects(), "upgrade.mp3"), 0);

    game().wait(0.25);
    EXPECT_EQ(slots().size(), 5u);
    game().wait(0.1);
    EXPECT_TRUE(slots().empty());
    EXPECT_TRUE(pass->selectedSeqArr.empty());
    for (ggxs_Box* box : tiles()) EXPECT_FALSE(box->bSelected);
    EXPECT_TRUE(pass->bCanPlay);
    EXPECT_TRUE(pass->isPassRunning());

    // The answer in order is right.
    spellAnswer();
    EXPECT_NE(dialog(), nullptr);
}

// While a wrong answer waits to be let go, a tap is heard but selects nothing, so no tile is
// left selected without its slot and no slot without its tile.
TEST_F(FillInTest, ATapWhileAWrongAnswerIsLetGoOnlySounds) {
    // A seven-character answer: the tap would have made an eighth slot.
    ggxs_GameLayer* pass = startPass(2);
    const std::string answer = pass->poemRow.answer;
    spell(answer.substr(3, 3) + answer.substr(0, 3) + answer.substr(6));
    ASSERT_EQ(slots().size(), 7u);
    effects();

    ggxs_Box* spare = nullptr;
    for (ggxs_Box* box : tiles())
        if (!box->bSelected) spare = box;
    ASSERT_NE(spare, nullptr);
    ggxs_Box* selected = pass->selectedSeqArr[2].get();
    tapTile(spare);
    tapTile(selected);
    const std::vector<std::string> sounds = effects();
    ASSERT_EQ(sounds.size(), 2u);
    for (const std::string& s : sounds)
        EXPECT_TRUE(std::regex_match(s, std::regex("row[0-5]\\.mp3"))) << s;
    EXPECT_FALSE(spare->bSelected);
    EXPECT_TRUE(selected->bSelected);
    EXPECT_EQ(slots().size(), 7u);

    game().wait(0.35);
    EXPECT_TRUE(slots().empty());
    EXPECT_TRUE(pass->selectedSeqArr.empty());
    for (ggxs_Box* box : tiles()) EXPECT_FALSE(box->bSelected);
    // Play goes on.
    tapTile(spare);
    EXPECT_TRUE(spare->bSelected);
    EXPECT_EQ(slots().size(), 1u);
}

TEST_F(FillInTest, TheBarEmptiesEverySecondAndTheTwentiethEndsThePass) {
    ggxs_GameLayer* pass = startPass(1, false);
    for (int second = 1; second <= 19; ++second) {
        game().wait(1.0);
        EXPECT_EQ(pass->useTime, second);
        EXPECT_NEAR(bar()->percentage(), (20.0f - second) * 5.0f, 1e-3) << second;
    }
    EXPECT_EQ(dialog(), nullptr);
    effects();
    game().wait(1.0);
    EXPECT_EQ(pass->useTime, 20);
    EXPECT_FLOAT_EQ(bar()->percentage(), 0);
    ggxs_FinishDlgLayer* over = dialog();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->localZOrder(), 666);
    EXPECT_EQ(over->para.bGameOver, 1);
    EXPECT_EQ(over->para.leftTime, 0);
    EXPECT_EQ(over->para.totalTime, 20);
    EXPECT_EQ(over->para.passNum, 1);
    EXPECT_TRUE(over->para.poemRow.title.empty());
    EXPECT_TRUE(over->para.poemRow.answer.empty());
    EXPECT_EQ(count(effects(), "gameover.mp3"), 1);
    EXPECT_FALSE(pass->isPassRunning());

    // The timer has stopped.
    game().wait(3.0);
    EXPECT_EQ(pass->useTime, 20);
    // A second end only plays its sound.
    pass->showFinishDlg();
    EXPECT_EQ(dialog(), over);
    EXPECT_EQ(effects(), std::vector<std::string>{"finish.mp3"});
}

// A pass number without a content row shows the screen with no tiles and a working back
// button, and counts as nothing: no timer, no tip for sale, nothing saved.
TEST_F(FillInTest, APassBeyondTheLoadedRowsIsAnEmptyScreenThatCountsForNothing) {
    launch({fillin_test::generatedRow(0)});
    g_userData.allScore = 10;
    ggxs_GameLayer* pass = startPass(2);
    ASSERT_NE(pass, nullptr);
    EXPECT_FALSE(pass->hasRow());
    EXPECT_TRUE(pass->optBoxes.empty());
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kOptionMenuTag)->childCount(), 0u);
    EXPECT_FALSE(pass->isPassRunning());

    game().tap(pass->meanTipBtn->worldAnchorPosition());
    game().tap(pass->titleTipBtn->worldAnchorPosition());
    game().wait(25);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FLOAT_EQ(bar()->percentage(), 100);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kTitleTipTag), nullptr);
    EXPECT_EQ(pass->getChildByTag(ggxs_GameLayer::kMeanTipTag), nullptr);
    EXPECT_EQ(g_userData.allScore, 10);
    EXPECT_EQ(storedInt("All_Score"), -1);
    EXPECT_EQ(storedInt("GGXS_PASSNUM"), -1);
    EXPECT_TRUE(hostCodes().empty());

    game().tap(ctrlButton(pass, "up1.png")->worldAnchorPosition());
    game().wait(1.0);
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 2);
}

// However many characters the content's answer has, no slot outlives its pass or its answer.
TEST_F(FillInTest, NoSlotIsLeftBehindWhateverTheAnswerLength) {
    GgxsTableRow longAnswer = fillin_test::generatedRow(0);
    longAnswer.question = fillin_test::hanziRun(0, 12);
    longAnswer.answer = fillin_test::hanziRun(0, 9);
    GgxsTableRow noAnswer = fillin_test::generatedRow(1);
    noAnswer.question = fillin_test::hanziRun(100, 12);
    noAnswer.answer = "";
    launch({longAnswer, noAnswer});

    // Nine characters in the wrong order: all nine slots go with the release.
    ggxs_GameLayer* pass = startPass(1);
    const std::string answer = pass->poemRow.answer;
    spell(answer.substr(3, 3) + answer.substr(0, 3) + answer.substr(6));
    EXPECT_EQ(slots().size(), 9u);
    game().wait(0.35);
    EXPECT_TRUE(slots().empty());

    // An empty answer is never checked; every tile can be selected, and a new pass clears all.
    pass = startPass(2);
    for (ggxs_Box* box : tiles()) tapTile(box);
    EXPECT_EQ(slots().size(), 12u);
    game().wait(20);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->para.bGameOver, 1);
    waitForDialog();
    pressDialogButton(1);
    game().wait(0.6);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(slots().empty());
    EXPECT_TRUE(pass->selectedSeqArr.empty());
    for (ggxs_Box* box : tiles()) EXPECT_FALSE(box->bSelected);
}

// The back button ends the pass: a timer running out during the fade to the map opens no
// dialog and plays nothing on the leaving layer.
TEST_F(FillInTest, BackJustBeforeTheTimeRunsOutLeavesQuietly) {
    ggxs_GameLayer* pass = startPass(1);
    while (pass->useTime < 19) game().platform().frame();
    game().wait(0.8);
    game().takeAudio();
    game().tap(ctrlButton(pass, "up1.png")->worldAnchorPosition());
    EXPECT_EQ(dialog(), nullptr);
    game().wait(0.3);
    EXPECT_EQ(dialog(), nullptr);
    game().wait(0.5);
    EXPECT_NE(game().findByClass("LevelView"), nullptr);
    for (const std::string& op : game_test::describe(game().takeAudio())) {
        EXPECT_NE(op, "effect gameover.mp3");
        EXPECT_NE(op, "music finishDlg.mp3");
    }
}

}  // namespace
