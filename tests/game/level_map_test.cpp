/*
 * Plays the level map with finger and key events and checks its pages, tiles, dots, sounds and the
 * level that opens. The fixture opens a map for a chosen progress and turns tile indexes into
 * screen points; the tests then let frames or time pass before they look at the result. Tile
 * indexes count from 0 while levels and progress count from 1, so progress 3 opens tiles 0 to 2. A
 * page is 720 points wide and holds 24 tiles.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/touch.h"
#include "engine/scene/scroll_view.h"
#include "game/app/screen_links.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/screens/select_game.h"
#include "tests/game/quiz_test_support.h"
#include "tests/support/case_names.h"

namespace {

using quiz_test::QuizTest;

// The helpers that read the view ask map() again on each call, so a map has to be open before they
// are used.
class LevelMapTest : public QuizTest {
  protected:
    engine::Node* container() const { return map()->getScrollView()->container(); }
    // Tiles are tagged with their index. The result is null when the container has no such tile.
    LsTouch* tile(int index) const {
        return dynamic_cast<LsTouch*>(container()->getChildByTag(index));
    }
    // Where a tile is on screen now.
    engine::Vec2 tileOnScreen(int index) const { return tile(index)->worldAnchorPosition(); }
    float offsetX() const { return map()->getScrollView()->contentOffset().x; }
    // Null when either the dot layer or the dot is absent, which lets expectPage name the page
    // that failed.
    engine::Node* dot(int page) const {
        engine::Node* dots = map()->getChildByTag(LevelView::kDotLayerTag);
        return dots ? dots->getChildByTag(page) : nullptr;
    }
    // Turning forward moves the content left by one screen width per page, so page 2 rests at
    // -1440. The dots reach their scales by an animation, so time must pass before this is called.
    void expectPage(int page, int pages) {
        EXPECT_EQ(map()->curPage, page);
        EXPECT_FLOAT_EQ(offsetX(), -720.0f * page);
        for (int p = 0; p < pages; ++p) {
            ASSERT_NE(dot(p), nullptr) << p;
            EXPECT_NEAR(dot(p)->scale(), p == page ? 1.0f : 0.7f, 1e-4) << "dot " << p;
        }
    }
    LevelView* openQuizMap(int progress) {
        // Set before the map is opened, so that the view is built from this progress.
        g_userData.ddrlPassNum = progress;
        LevelView* view = openMap(3);
        game().wait(0.6);  // the dots settle
        return view;
    }
    // One finger from `from` to `to`, moved in one step.
    void press(engine::Vec2 from, engine::Vec2 to) {
        game().platform().down(from);
        game().platform().move(to);
        game().platform().up(to);
    }
};

TEST_F(LevelMapTest, TheQuizMapShowsEightyTilesOnFourPages) {
    LevelView* view = openQuizMap(3);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mode, 3);
    EXPECT_EQ(view->pageCount, 4);
    EXPECT_EQ(DBUtil::m_questionTableData.size(), 400u);

    engine::Sprite* background = game().findSprite("clsrw/abg1.jpg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), engine::Vec2(360, 640));
    engine::ColorLayer* shade = nullptr;
    // The nodes come parents first and the first match is kept, so this is the frontmost layer in
    // tree order, not the last one found.
    for (engine::Node* node : game().nodes())
        if (!shade) shade = dynamic_cast<engine::ColorLayer*>(node);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->fillColor(), (engine::Color4{25, 25, 25, 64}));

    // Four pages of 720 points.
    EXPECT_EQ(container()->contentSize(), engine::Size(2880, 1280));
    ASSERT_EQ(view->registeredTouches().size(), 80u);
    for (int i = 0; i < 80; ++i) {
        ASSERT_NE(tile(i), nullptr) << i;
        // Registration order has to match the tile index, and the registered object must be the
        // very tile in the container.
        EXPECT_EQ(view->registeredTouches()[static_cast<std::size_t>(i)].get(), tile(i));
        EXPECT_EQ(tile(i)->eventId, i);
        EXPECT_EQ(tile(i)->localZOrder(), 2);
        const engine::Sprite* picture = tile(i)->getDisplay();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->tag(), LsTouch::kDisplayTag);
        EXPECT_EQ(picture->imageName(), i < 3 ? "level/unlock_level.png" : "level/lock_level.png");
        // The level number is a child of the picture, so a locked picture has no children.
        const bool numbered = !picture->children().empty();
        EXPECT_EQ(numbered, i < 3) << i;
    }
    // Four columns and six rows, 150 points apart, filled from the top left at (135, 1031), with
    // 720 added per page. Tile 79 is slot 7 of page 3, so row 1 and column 3: x = 135 + 450 + 2160
    // = 2745 and y = 1031 - 150 = 881.
    const struct {
        int index;
        engine::Vec2 at;
    } spots[] = {{0, {135, 1031}}, {3, {585, 1031}},  {4, {135, 881}},
                 {23, {585, 281}}, {24, {855, 1031}}, {79, {2745, 881}}};
    for (const auto& s : spots) EXPECT_EQ(tile(s.index)->position(), s.at) << s.index;

    auto* number =
        dynamic_cast<engine::BitmapFontLabel*>(tile(2)->getDisplay()->children()[0].get());
    ASSERT_NE(number, nullptr);
    // Tile index 2 carries the level number 3.
    EXPECT_EQ(number->string(), "3");
    EXPECT_EQ(number->fontFile(), "level/prim30.fnt");
    EXPECT_FLOAT_EQ(number->scale(), 1.2f);
    EXPECT_EQ(number->color(), (engine::Color3{116, 53, 25}));
    const engine::Size ps = tile(2)->getDisplay()->contentSize();
    EXPECT_EQ(number->position(), engine::Vec2(ps.width / 2, ps.height / 3));

    engine::Sprite* title = game().findSprite("game_title3.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), engine::Vec2(400, 1210));
    engine::Node* dots = view->getChildByTag(LevelView::kDotLayerTag);
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->position(), engine::Vec2(315, 135));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(dot(p))->imageName(), "level/ball.png");
        EXPECT_EQ(dot(p)->position(), engine::Vec2(30.0f * p - 15, 15));
    }
    expectPage(0, 4);
}

// A stored progress and the page, counted from 0, that the map must open on.
struct OpeningCase {
    int progress;
    int page;
};
class LevelMapOpeningTest : public LevelMapTest,
                            public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(LevelMapOpeningTest, TheMapOpensOnThePageOfTheProgressNumber) {
    openQuizMap(GetParam().progress);
    expectPage(GetParam().page, 4);
}

// The page is (progress - 1) / 24: 24 gives 0, 25 gives 1 and 49 gives 2. Progress 500 lies beyond
// the 80 levels and stays on the last page, 3.
INSTANTIATE_TEST_SUITE_P(Progress, LevelMapOpeningTest,
                         ::testing::Values(OpeningCase{1, 0}, OpeningCase{24, 0},
                                           OpeningCase{25, 1}, OpeningCase{49, 2},
                                           OpeningCase{80, 3}, OpeningCase{500, 3}),
                         [](const auto& info) {
                             return test_support::caseName("progress", info.param.progress);
                         });

TEST_F(LevelMapTest, TheMapFollowsTheFingerWithoutLimit) {
    openQuizMap(1);
    game().platform().down({600, 700});
    game().platform().move({700, 700});
    // Page 0 has nothing to its left, yet while the finger is down the content may be pulled past
    // its edge; the limits apply on release.
    EXPECT_FLOAT_EQ(offsetX(), 100);
    game().platform().move({100, 650});
    // The finger is now 500 points left of where it went down. Its 50 points of vertical movement
    // leave the y offset at 0.
    EXPECT_FLOAT_EQ(offsetX(), -500);
    EXPECT_FLOAT_EQ(map()->getScrollView()->contentOffset().y, 0);
    game().platform().up({100, 650});
    game().wait(0.6);
    // However far the map was pulled, the release settles it on the neighbouring page.
    expectPage(1, 4);
}

// The drag starts on the page that belongs to progress; dx is negative for a finger moving left,
// which turns forward.
struct DragCase {
    int progress;
    float dx;
    int page;
};
class LevelMapDragTest : public LevelMapTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LevelMapDragTest, ADragTurnsAPageOnlyBeyondSeventyFivePoints) {
    const DragCase c = GetParam();
    openQuizMap(c.progress);
    game().platform().drag({360, 700}, {360 + c.dx, 700}, 0.3);
    game().wait(0.6);
    expectPage(c.page, 4);
}

// Progress 25 opens page 1. From there 70 points either way springs back, 80 points turns one
// page, and 400 points still turns just one.
INSTANTIATE_TEST_SUITE_P(Distances, LevelMapDragTest,
                         ::testing::Values(DragCase{25, -70, 1}, DragCase{25, 70, 1},
                                           DragCase{25, -80, 2}, DragCase{25, 80, 0},
                                           DragCase{25, -400, 2}, DragCase{25, 20, 1},
                                           // The end pages do not turn outward.
                                           DragCase{1, 80, 0}, DragCase{1, 300, 0},
                                           DragCase{80, -80, 3}, DragCase{80, -300, 3}),
                         [](const auto& info) {
                             return test_support::caseName("progress", info.param.progress, "by",
                                                           info.param.dx);
                         });

TEST_F(LevelMapTest, AShortTapOnAnOpenQuizLevelStartsItWithGradeHundred) {
    openQuizMap(3);
    // Drops the sounds of opening the map, so the list below holds those of the tap.
    game().takeAudio();
    const engine::Vec2 at = tileOnScreen(2);
    // The finger moves about 14.1 points here, which still counts as a tap; the next test shows
    // that 15 points does not.
    press(at, at + engine::Vec2(10, -10));
    // The click, then the pass's own start sound.
    EXPECT_EQ(effects(), (std::vector<std::string>{"btn_click.mp3", "begin.mp3"}));
    // The loading scene replaces the map at once; the play layer follows on its first update.
    game().platform().frames(3);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(game().findByClass("LevelView"), nullptr);
    EXPECT_EQ(layer()->grade, 100);
    EXPECT_EQ(layer()->passNum, 3);
    game().wait(3.1);
    // The 400 questions spread over 80 levels make five each, so level 3 begins at row (3 - 1) * 5
    // = 10, counted from 0.
    EXPECT_EQ(currentRow(), 10);
}

TEST_F(LevelMapTest, LockedLevelsMissesAndLongerTouchesStartNothingSilently) {
    openQuizMap(3);
    // Kept to compare with later: the same pointer after each touch shows that no other scene took
    // over.
    LevelView* view = map();
    game().takeAudio();
    // With progress 3, tile 3 is the first locked one. The two moved touches start on open tile 0,
    // so it is the distance alone that rules them out.
    const std::vector<std::pair<const char*, std::pair<engine::Vec2, engine::Vec2>>> touches{
        {"locked", {tileOnScreen(3), tileOnScreen(3)}},
        {"beside an open tile",
         {tileOnScreen(0) + engine::Vec2(65, 0), tileOnScreen(0) + engine::Vec2(65, 0)}},
        {"moved 15 points", {tileOnScreen(0), tileOnScreen(0) + engine::Vec2(0, 15)}},
        {"moved 20 points", {tileOnScreen(0), tileOnScreen(0) + engine::Vec2(20, 0)}},
    };
    for (const auto& [what, path] : touches) {
        press(path.first, path.second);
        game().wait(0.3);
        EXPECT_EQ(map(), view) << what;
        EXPECT_TRUE(game().takeAudio().empty()) << what;
        // The small moves shifted the map with the finger, and it must be back at the page's place
        // by now.
        EXPECT_FLOAT_EQ(offsetX(), 0) << what;
    }
    // Inside the picture's box, off its centre, still counts.
    press(tileOnScreen(0) + engine::Vec2(55, -55), tileOnScreen(0) + engine::Vec2(55, -55));
    EXPECT_EQ(effects(), (std::vector<std::string>{"btn_click.mp3", "begin.mp3"}));
}

TEST_F(LevelMapTest, ATileIsHighlightedWhileTouched) {
    openQuizMap(1);
    // Tile 5 is locked at progress 1 and lights up all the same.
    game().platform().down(tileOnScreen(5));
    engine::Node* glow = container()->getChildByTag(LevelView::kHighlightTag);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(glow)->imageName(), "level/sel.png");
    EXPECT_EQ(glow->position(), tile(5)->position());
    EXPECT_FLOAT_EQ(glow->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(glow->scaleY(), 3.0f);
    // Below the tiles, which have z order 2, so the glow lies behind the picture.
    EXPECT_EQ(glow->localZOrder(), 1);
    game().platform().up(tileOnScreen(5));
    // Lifting the finger takes the glow out of the container at once, with no extra wait.
    EXPECT_EQ(container()->getChildByTag(LevelView::kHighlightTag), nullptr);

    // Between tiles nothing lights up.
    game().platform().down({60, 1100});
    EXPECT_EQ(container()->getChildByTag(LevelView::kHighlightTag), nullptr);
    game().platform().up({60, 1100});
}

struct FrontCase {
    const char* what;
    // To be compared with 2, the z order of the map's own tiles.
    int extraZ;
    bool extraHidden;
    // True when the tap gets through to open tile 0, false when the locked cover takes it.
    bool levelOneStarts;
};
class LevelMapFrontTest : public LevelMapTest, public ::testing::WithParamInterface<FrontCase> {};

// A locked tile laid over the open level 1: the tile in front takes the tap.
TEST_P(LevelMapFrontTest, TheTileInFrontTakesTheTap) {
    const FrontCase c = GetParam();
    openQuizMap(1);
    auto cover = map()->getSpriteByLevel(40, true);
    cover->setPosition(tile(0)->position());
    cover->setVisible(!c.extraHidden);
    // Tag 999 is outside the tile tags 0 to 79, so tile(0) still finds the map's own tile.
    container()->addChild(cover.get(), c.extraZ, 999);
    game().takeAudio();
    game().tap(tileOnScreen(0));
    game().platform().frames(3);
    EXPECT_EQ(layer() != nullptr, c.levelOneStarts) << c.what;
}

// At equal z order the child added later is in front. A hidden cover takes no tap even with a
// higher z order.
INSTANTIATE_TEST_SUITE_P(Covers, LevelMapFrontTest,
                         ::testing::Values(FrontCase{"same z, later", 2, false, false},
                                           FrontCase{"higher z", 3, false, false},
                                           FrontCase{"lower z", 1, false, true},
                                           FrontCase{"hidden", 3, true, true}),
                         [](const auto& info) { return test_support::caseName(info.param.what); });

TEST_F(LevelMapTest, UpButtonAndBackKeyTurnThePageBackToTheModes) {
    // The first round ends on the mode screen, so the map is opened again for the key.
    for (bool useKey : {false, true}) {
        openQuizMap(1);
        game().takeAudio();
        if (useKey) {
            game().keyBack();
        } else {
            game().tap({120, 1210});
        }
        // Button and key must give the same two sounds in the same order.
        const std::vector<std::string> expected{"click.mp3", "btn_click.mp3"};
        EXPECT_EQ(effects(), expected);
        // Looked at before time passes, while the transition is still running.
        ASSERT_NE(engine::Director::get().transition(), nullptr);
        EXPECT_EQ(engine::Director::get().transition()->kind,
                  engine::TransitionKind::PageTurnBackward);
        game().waitForFade();
        EXPECT_NE(game().findByClass("SelectGame"), nullptr) << (useKey ? "key" : "button");
    }
}

TEST_F(LevelMapTest, TheModeScreenLeadsToTheThreeMaps) {
    const struct {
        engine::Vec2 icon;
        int mode;
        int pages;
        const char* title;
    } icons[] = {{{180, 710}, 2, 5, "game_title2.png"},
                 {{540, 710}, 3, 4, "game_title3.png"},
                 {{180, 330}, 4, 7, "game_title1.png"}};
    for (const auto& icon : icons) {
        // The previous round ended on a map, so the mode screen is put up anew for each icon.
        engine::Director::get().replaceScene(g_sceneWithLayer(SelectGame::create()));
        game().wait(0.1);
        game().tap(icon.icon);
        game().waitForFade();
        ASSERT_NE(map(), nullptr) << icon.mode;
        EXPECT_EQ(map()->mode, icon.mode);
        EXPECT_EQ(map()->pageCount, icon.pages);
        // One registered touch per level of the mode, so the last page may be partly filled.
        EXPECT_EQ(map()->registeredTouches().size(),
                  static_cast<std::size_t>(LevelView::levelCount(icon.mode)));
        EXPECT_NE(game().findSprite(icon.title), nullptr);
    }
}

TEST_F(LevelMapTest, FillInAndRiddleMapsUseTheirOwnProgress) {
    // Different values for the two modes, so a map that read the other's progress would open
    // wrongly.
    g_userData.ggxsPassNum = 30;
    g_userData.clsrwPassNum = 2;
    for (int mode : {2, 4}) {
        LevelView* view = openMap(mode);
        game().wait(0.6);
        const int progress = mode == 2 ? 30 : 2;
        // Progress 30 gives page 29 / 24 = 1, and progress 2 gives page 0.
        EXPECT_EQ(view->curPage, (progress - 1) / 24) << mode;
        // Index progress - 1 is the newest open level and index progress the first locked one.
        EXPECT_NE(tile(progress - 1)->getDisplay()->imageName(), "level/lock_level.png");
        EXPECT_EQ(tile(progress)->getDisplay()->imageName(), "level/lock_level.png");
        if (mode == 2) {
            EXPECT_EQ(DBUtil::m_ggxsTableData.size(), 1u);
        }

        // Cleared so that the count below covers the tap alone.
        game().takeAudio();
        game().tap(tileOnScreen(progress - 1));
        game().platform().frames(3);
        // The newest open level starts at once, without a click.
        const std::vector<std::string> sounds = game_test::describe(game().takeAudio());
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "effect btn_click.mp3"), 0) << mode;
        if (mode == 4) {
            // The two modes start different layer types. A layer that is not found stays null
            // through the cast and stops the test at the assertion.
            auto* riddle = dynamic_cast<clsrw_GameLayer*>(game().findByClass("clsrw_GameLayer"));
            ASSERT_NE(riddle, nullptr);
            EXPECT_EQ(riddle->passNum, progress);
        } else {
            auto* fillIn = dynamic_cast<ggxs_GameLayer*>(game().findByClass("ggxs_GameLayer"));
            ASSERT_NE(fillIn, nullptr);
            EXPECT_EQ(fillIn->passNum, progress);
            EXPECT_EQ(fillIn->grade, 0);
        }
    }
}

}  // namespace
