/*
 * Builds a horizontally paged map of level tiles for one mode and starts the level the player
 * taps. init loads the mode's data, builds the tiles, then scrolls to the page of the player's
 * progress. The layer handles touches itself: a move drags the scroll view, and a release becomes
 * a tap, a page turn or a snap back. touchEventAction draws the highlight and hands a tap to
 * startLevel, which replaces the scene with the mode's loading scene. curPage and pageCount tie
 * the scroll offset to the dots.
 */
#include "game/screens/level_view.h"
#include "game/screens/screen_parts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action/actions.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "game/data/user_data.h"
#include "game/screens/clsrw_loading_scene.h"
#include "game/screens/ggxs_loading_scene.h"
#include "game/screens/loading_scene.h"
#include "game/screens/pass_para.h"
#include "game/screens/select_game.h"

using engine::Director;
using engine::make;
using engine::Ref;
using engine::Vec2;

namespace {

constexpr int kFillInMode = 2;
// The back of the page the map turns over on the way back: rice paper, paler to its edge.
constexpr engine::PagePaper kTurnedPagePaper{{232, 226, 210, 250}, {250, 247, 238, 240}};
constexpr int kQuizMode = 3;
// Callers pass these numbers as plain integers, and the riddle layer's kRiddleMapMode is also 4,
// so the values must stay as they are.
constexpr int kRiddleMode = 4;

const char* titlePicture(int mode) {
    switch (mode) {
        case kFillInMode:
            return "game_title2.png";
        case kQuizMode:
            return "game_title3.png";
        case kRiddleMode:
            return "game_title1.png";
        default:
            return nullptr;
    }
}

}  // namespace

LevelView::LevelView(int m) : mode(m) {}

Ref<LevelView> LevelView::create(int mode) {
    auto view = make<LevelView>(mode);
    if (!view->init()) return nullptr;
    return view;
}

Ref<engine::Scene> LevelView::scene(int mode) {
    auto layer = create(mode);
    if (!layer) return nullptr;
    auto s = engine::Scene::create();
    s->addChild(layer.get());
    return s;
}

int LevelView::levelCount(int mode) {
    switch (mode) {
        case kFillInMode:
            return 100;
        case kQuizMode:
            return 80;
        case kRiddleMode:
            return 162;
        default:
            return 0;
    }
}

int LevelView::progressNumber(int mode) {
    switch (mode) {
        case kFillInMode:
            return g_userData.ggxsPassNum;
        case kQuizMode:
            return g_userData.ddrlPassNum;
        case kRiddleMode:
            return g_userData.clsrwPassNum;
        default:
            return 0;
    }
}

bool LevelView::init() {
    if (mode == kFillInMode) DBUtil::getGgxsData(0);
    if (mode == kQuizMode) DBUtil::getQuestionsData();

    g_addScreenBackground(this, "clsrw/abg1.jpg");
    addChild(engine::ColorLayer::create({25, 25, 25, 64}).get());

    // getContainLayer also sets pageCount, which the dots and the page clamp below need, so the
    // tiles are built first.
    auto view = engine::ScrollView::create(contentSize(), getContainLayer().get());
    view->setDirection(engine::ScrollDirection::Horizontal);
    // The map moves the view itself, so that a tap and a swipe can be told apart.
    view->setTouchEnabled(false);
    setScrollView(view.get());
    addChild(view.get());

    setTouchEnabled(true);
    setKeypadEnabled(true);

    // Creates the dots with page 0 marked; the call at the end of init moves the mark to the
    // opening page.
    setCurPageBall();

    g_addUpButton(this, {120, 1210}, [this] { returnMain(); });

    const char* title = titlePicture(mode);
    // A mode without a title picture stops here and stays on page 0.
    if (!title) return true;
    auto titleSprite = engine::Sprite::create(g_resdir + title);
    titleSprite->setPosition(400, 1210);
    addChild(titleSprite.get());

    // A progress number beyond the last level (a store edited by hand) still opens on a page
    // that exists.
    curPage = std::clamp((progressNumber(mode) - 1) / kLevelsPerPage, 0, pageCount - 1);
    const engine::Size win = Director::get().winSize();
    // Progress 30 gives (30 - 1) / 24 = 1, the second page, so the content moves left by one
    // screen width. Progress 0 gives -1 / 24, which truncates to page 0.
    scrollView_->setContentOffsetInDuration({-win.width * static_cast<float>(curPage), 0}, 0.02f);
    setCurPageBall();
    return true;
}

// The raw container pointer is only valid while scrollView_ keeps the view alive, so both are
// replaced together.
void LevelView::setScrollView(engine::ScrollView* view) {
    scrollView_ = view;
    container_ = view ? view->container() : nullptr;
}

Ref<engine::Node> LevelView::getContainLayer() {
    const engine::Size win = Director::get().winSize();
    const int levels = levelCount(mode);
    // Rounds up: 100 levels give 99 / 24 + 1 = 5 pages and 162 give 7. With 0 levels, -1 / 24
    // truncates to 0 and one empty page remains.
    pageCount = (levels - 1) / kLevelsPerPage + 1;
    auto layer = engine::Layer::create();
    layer->setPosition(0, 0);
    const int progress = progressNumber(mode);
    for (int i = 0; i < levels; ++i) {
        // With progress 5, indexes 0 to 4 are open and show the numbers 1 to 5. startLevel applies
        // the same test, and the two must agree.
        auto tile = getSpriteByLevel(i, i >= progress);
        // Four columns and six rows, 150 apart. Index 29 lies on page 1 in column 1 and row 1: x
        // is one screen width plus 285, y is the height less 399. i % 4 finds the column on later
        // pages only because 24 is a multiple of 4.
        const double x =
            static_cast<double>(win.width) * (i / kLevelsPerPage) + (i % 4) * 150 + 135;
        const double y = static_cast<double>(win.height) - ((i % kLevelsPerPage) / 4 * 150 + 249);
        tile->setPosition(static_cast<float>(x), static_cast<float>(y));
        // Order 2 keeps the tile in front of the highlight, which is added at order 1.
        layer->addChild(tile.get(), 2, i);
    }
    layer->setContentSize({win.width * static_cast<float>(pageCount), win.height});
    return layer;
}

Ref<LsTouch> LevelView::getSpriteByLevel(int index, bool locked) {
    auto picture =
        engine::Sprite::create(locked ? "level/lock_level.png" : "level/unlock_level.png");
    if (!locked) {
        auto number =
            engine::BitmapFontLabel::create(std::to_string(index + 1), "level/prim30.fnt");
        number->setScale(1.2f);
        number->setColor({116, 53, 25});
        const engine::Size s = picture->contentSize();
        number->setPosition(s.width / 2, s.height / 3);
        picture->addChild(number.get());
    }
    auto tile = LsTouch::create();
    tile->setDisplay(picture.get());
    addLsTouch(tile.get(), index);
    return tile;
}

void LevelView::setCurPageBall() {
    // Once the dots exist, a call only animates them: the current page's dot grows to full size
    // and the others shrink to 0.7.
    if (engine::Node* dots = getChildByTag(kDotLayerTag)) {
        for (int p = 0; p < pageCount; ++p) {
            engine::Node* dot = dots->getChildByTag(p);
            if (!dot) continue;
            if (p == curPage)
                dot->runAction(engine::ScaleTo::create(0.2f, 1.0f));
            else
                dot->runAction(engine::ScaleTo::create(0.5f, 0.7f));
        }
        return;
    }
    auto dots = engine::Layer::create();
    addChild(dots.get(), 0, kDotLayerTag);
    for (int p = 0; p < pageCount; ++p) {
        auto dot = engine::Sprite::create("level/ball.png");
        dot->setPosition(static_cast<float>(30 * p - 15), 15);
        dot->setScale(0.7f);
        dots->addChild(dot.get(), 0, p);
        if (p == curPage) dot->runAction(engine::ScaleTo::create(0.2f, 1.0f));
    }
    const int visibleWidth = static_cast<int>(Director::get().visibleSize().width);
    dots->setPosition(static_cast<float>(visibleWidth / 2 - (30 * pageCount - 30) / 2), 135);
}

bool LevelView::onTouchBegan(engine::Touch& touch) {
    touchStart = touch.location();
    // Moves are measured from this offset and the touch's starting point, so rounding does not add
    // up over a long drag.
    startOffset = scrollView_->contentOffset();
    sendTouchMessage(touch, kBegan);
    return true;
}

void LevelView::onTouchMoved(engine::Touch& touch) {
    const Vec2 at = touch.location();
    scrollView_->setContentOffset({startOffset.x + (at.x - touchStart.x), 0}, false);
}

void LevelView::onTouchEnded(engine::Touch& touch) {
    const Vec2 at = touch.location();
    const float dx = at.x - touchStart.x;
    const float dy = at.y - touchStart.y;
    // Both axes must stay under 15 for a tap. A sideways drag of 100 turns the page; one of 50, or
    // a purely vertical drag of 100, snaps back to the current page.
    if (std::fabs(dx) < kTapSlop && std::fabs(dy) < kTapSlop) {
        sendTouchMessage(touch, kTap);
    } else if (std::fabs(dx) > kPageTurnDistance) {
        adjustScrollView(dx);
        setCurPageBall();
    } else {
        adjustScrollView(0);
    }
    sendTouchMessage(touch, kEnded);
}

void LevelView::onTouchCancelled(engine::Touch&) {
    adjustScrollView(0);
}

// Only the sign of dx counts. A drag to the left (negative) shows the next page, and 0 returns to
// the current one. At either end the clamp keeps the page, so the map slides back.
void LevelView::adjustScrollView(float dx) {
    int page = curPage;
    if (dx < 0) ++page;
    if (dx > 0) --page;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    curPage = std::clamp(page, 0, std::max(pageCount - 1, 0));
    const float width = Director::get().winSize().width;
    scrollView_->setContentOffsetInDuration({-width * static_cast<float>(curPage), 0}, 0.2f);
}

void LevelView::touchEventAction(LsTouch* touch, int type) {
    // Runs for every message type and even for a null touch, so a release clears the highlight and
    // two never show at once.
    if (container_) container_->removeChildByTag(kHighlightTag, true);
    if (!touch || !container_) return;
    if (type == kBegan) {
        auto highlight = engine::Sprite::create("level/sel.png");
        highlight->setScale(2.0f, 3.0f);
        highlight->setPosition(touch->position());
        container_->addChild(highlight.get(), 1, kHighlightTag);
    } else if (type == kTap) {
        startLevel(touch->eventId);
    }
}

void LevelView::startLevel(int index) {
    // Locked tiles still receive taps, so the refusal happens here. With progress 5, index 4
    // starts pass 5 and index 5 does nothing.
    if (index >= progressNumber(mode)) return;
    PassPara para;
    para.passNum = index + 1;
    switch (mode) {
        case kQuizMode: {
            g_playSound("btn_click.mp3");
            para.grade = 100;
            Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para).get());
            break;
        }
        case kFillInMode:
            Director::get().replaceScene(ggxs_LoadingScene::sceneWithTargetPara(para).get());
            break;
        case kRiddleMode:
            Director::get().replaceScene(clsrw_LoadingScene::sceneWithTargetPara(para).get());
            break;
        default:
            break;
    }
}

void LevelView::returnMain() {
    g_playSound("click.mp3");
    g_playSound("btn_click.mp3");
    auto s = engine::Scene::create();
    if (auto layer = SelectGame::create()) s->addChild(layer.get());
    Director::get().replaceSceneWithPageTurn(s.get(), 0.5f, kTurnedPagePaper);
}

void LevelView::mykeyBackClicked(int key) {
    // The Back key leaves the map by the same route as the up button; other keys are ignored.
    if (key == engine::keys::kBack) returnMain();
}

void LevelView::onKeyReleased(int code) {
    mykeyBackClicked(code);
}
