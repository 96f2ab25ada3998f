/*
 * Shows the result of a fill-in pass and turns the player's choice into the next step. The result
 * in para decides what init builds: a spelt pass is scored and shown with its poem, a timed-out
 * one gets only the game-over picture. Touches go through buttons_, which lets one button act;
 * that button leaves for the level map or calls the play layer through g_ggxs_mainlayer, which
 * slides the dialog out and deals a pass.
 */
#include "game/dialogs/ggxs_finish_dlg_layer.h"

#include <cstdlib>

#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/data/user_data.h"
#include "game/dialogs/finish_dlg_parts.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/poem/game_layer.h"

namespace {

constexpr engine::Color4 kDimColor{56, 56, 56, 180};
constexpr engine::Color3 kAuthorColor{166, 166, 166};

}  // namespace

ggxs_FinishDlgLayer::ggxs_FinishDlgLayer(GGXS_FINISH_DLG_PARA result, bool flag)
    : engine::ColorLayer(kDimColor),
      zwText(g_dicText("zw")),
      ywText(g_dicText("yw")),
      sxText(g_dicText("sx")),
      bFlag(flag),
      para(std::move(result)) {}

ggxs_FinishDlgLayer::~ggxs_FinishDlgLayer() = default;

bool ggxs_FinishDlgLayer::init() {
    setFillColor(kDimColor);
    engine::Sprite* bg = g_addFinishDlgBackground(this);
    background_ = bg;

    // This also gates the next button: after a time-out or on the last pass it stays hidden.
    const bool completed = para.bGameOver == 0;
    if (completed) {
        // Scoring comes first because starAnimation puts the resulting score on the third star.
        calculateStar();
        starAnimation(starNum);
    }
    displayPoemMore(bg);

    g_addFinishDlgButtons(bg, buttons_, {480, 210},
                          {[this](engine::MenuItem* sender) { jumpToTitle(sender); },
                           [this](engine::MenuItem* sender) { renewGame(sender); },
                           [this](engine::MenuItem* sender) { nextGame(sender); },
                           completed && para.passNum < ggxs_GameLayer::kLastPass});

    const long r = lrand48();
    // lrand48 is never negative, so one remainder in twenty passes: a draw of 41 gives 1 and may
    // ask, 40 gives 0 and does not. A timed-out pass can ask too, as completed is not tested here.
    const bool askForRating =
        para.passNum >= kFirstRatingPass && r % kRatingChance == 1 && !g_userData.bGoodMark;
    g_slideInFinishDlg(bg, [this, askForRating] {
        if (askForRating) {
            // A button pressed while the dialog eased in has already dealt the next pass (or
            // left): a prompt now would cover that pass while its 20 seconds run.
            if (!buttons_.spent() && g_ggxs_mainlayer) g_ggxs_mainlayer->showGoodMarkDlg();
        } else {
            GameLayer::showADS();
        }
    });

    setTouchEnabled(true, true);
    return true;
}

void ggxs_FinishDlgLayer::onEnter() {
    engine::ColorLayer::onEnter();
    g_playFinishDlgMusic();
}

void ggxs_FinishDlgLayer::onExit() {
    g_stopFinishDlgMusic();
    engine::ColorLayer::onExit();
}

bool ggxs_FinishDlgLayer::onTouchBegan(engine::Touch& touch) {
    buttons_.began(touch);
    return true;
}

void ggxs_FinishDlgLayer::onTouchMoved(engine::Touch& touch) {
    buttons_.moved(touch);
}

void ggxs_FinishDlgLayer::onTouchEnded(engine::Touch& touch) {
    buttons_.ended(touch);
}

void ggxs_FinishDlgLayer::onTouchCancelled(engine::Touch& touch) {
    onTouchEnded(touch);
}

// With 15 seconds left the pass earns 3 stars and 6 points, with 12 it earns 2 and 4, with 9 it
// earns 1 and 2. The points are added to the running total, so a second call would pay the same
// pass twice.
void ggxs_FinishDlgLayer::calculateStar() {
    if (para.leftTime >= kThreeStarSeconds) {
        starNum = 3;
    } else if (para.leftTime >= kTwoStarSeconds) {
        starNum = 2;
    } else {
        starNum = 1;
    }
    score = 2 * starNum;
    g_userData.allScore += score;
    g_ggxs_saveUserData();
}

void ggxs_FinishDlgLayer::starAnimation(int stars) {
    FallingStars falling;
    falling.earned = stars;
    falling.landY = 1120;
    falling.showPoints = true;
    falling.points = score;
    falling.pointsColor = engine::colors::black;
    g_addFallingStars(this, falling);
}

void ggxs_FinishDlgLayer::displayPoemMore(engine::Node* bg) {
    // The row is empty after a time-out, so there is no title, author or notes to lay out.
    if (para.bGameOver != 0) {
        bg->addChild(g_pictureAt(g_resdir + "txt_gameover.png", {360, 830}));
        return;
    }
    bg->addChild(g_pictureAt(g_resdir + "txt_gamefinish.png", {420, 1220}));

    auto title = engine::Label::create(para.poemRow.title, "Arial", 30);
    title->setColor(engine::colors::yellow);
    title->setPosition(360, 1060);
    bg->addChild(title);

    auto author = engine::Label::create(para.poemRow.author, "Arial", 22);
    author->setColor(kAuthorColor);
    author->setPosition(430, 1014);
    bg->addChild(author);

    g_addPoemNotes(bg, {zwText, para.poemRow.content_more, ywText, para.poemRow.explain_more,
                        sxText, para.poemRow.review});
}

void ggxs_FinishDlgLayer::jumpToTitle(engine::MenuItem*) {
    g_fadeToScene(g_createLevelMapScene(ggxs_GameLayer::kLevelMapMode));
}

// The layer keeps its pass number, so the same pass is dealt again.
void ggxs_FinishDlgLayer::renewGame(engine::MenuItem*) {
    if (g_ggxs_mainlayer) g_ggxs_mainlayer->restart(nullptr);
}

// The layer picks the pass: it moves on only if the following one is open, and otherwise repeats
// this one.
void ggxs_FinishDlgLayer::nextGame(engine::MenuItem*) {
    if (g_ggxs_mainlayer) g_ggxs_mainlayer->nextPass();
}
