/*
 * Scores a finished poem puzzle or quiz pass, records the result and shows it. bQuestionPass
 * decides which of the two result structs is read, in scoring, display, saving and navigation
 * alike. init drives the whole sequence: calculateStar sets starNum and score, the display methods
 * and the star animation show them, and saveData adds them to g_userData. It must run once per
 * dialog, since each run adds the score again. Afterwards the buttons go to another screen or call
 * the play layer through g_mainlayer.
 */
#include "game/dialogs/finish_dlg_layer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/settings_store.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/data/user_data.h"
#include "game/dialogs/finish_dlg_parts.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/list_layer.h"
#include "game/screens/select_pass_layer.h"

using engine::Vec2;

namespace {

constexpr engine::Color4 kDimColor{56, 56, 56, 180};
// Equal to kDdrlPassCount, which g_clampUserData applies on every quiz save; the two have to
// change together.
constexpr int kQuizPassCount = 80;
// What a lost quiz pass costs a player who has that much.
constexpr int kQuizLossPoints = 3;

// Digits of "num.png": cells of 48 x 60 from the character '.'.
engine::Ref<engine::DigitLabel> digitLabel(const std::string& text) {
    // The character map begins at '.', so '/' is the second cell and '0' the third. A minus sign
    // comes before '.' and has no cell, so callers pass numbers that are not negative.
    auto label = engine::DigitLabel::create(text, "num.png", 48, 60, U'.');
    label->setScale(0.8f);
    return label;
}

// A number or picture that flies in from the right after `delay`.
void flyInAfter(engine::Node* node, float delay) {
    // The shift is relative, so a node must be placed 760 to the right of its final spot: the
    // digits put at x 1168 come to rest at 408, the picture put at 1260 at 500.
    node->runAction(engine::Sequence::create(
        {engine::Delay::create(delay), engine::MoveBy::create(0.2f, Vec2{-760, 0})}));
}

}  // namespace

FinishDlgLayer::FinishDlgLayer(FINISH_DLG_PARA poemPara, bool questionPass)
    : engine::ColorLayer(kDimColor), bQuestionPass(questionPass), para(std::move(poemPara)) {
    // Without a string table the three headings stay empty and the poem notes are shown without
    // them.
    if (g_strdic) {
        zwText = g_strdic->text("zw");
        ywText = g_strdic->text("yw");
        sxText = g_strdic->text("sx");
    }
}

// questionPass has to be true with this constructor, because later branches go by the flag and
// would otherwise read the default poem result. The headings are not loaded, as the quiz display
// does not use them.
FinishDlgLayer::FinishDlgLayer(FINISH_DLG_PARA_QU quizPara, bool questionPass)
    : engine::ColorLayer(kDimColor), bQuestionPass(questionPass), paraQu(quizPara) {}

FinishDlgLayer::~FinishDlgLayer() = default;

bool FinishDlgLayer::isLost() const {
    return bQuestionPass ? paraQu.bGameOver : para.bGameOver != 0;
}

bool FinishDlgLayer::init() {
    setFillColor(kDimColor);
    engine::Sprite* bg = g_addFinishDlgBackground(this);
    background_ = bg;

    // Has to come before the display, the stars and the save, which all use its results. It also
    // reads the total score for the cost of a lost quiz, so it must see that total before saveData
    // changes it.
    calculateStar();
    if (bQuestionPass) {
        displayForQuestionPass(bg);
    } else {
        displayPoemMore(bg);
    }
    const bool lost = isLost();
    if (!lost) starAnimation(starNum);
    saveData();

    const bool toStage = bQuestionPass && paraQu.passNum > 99;
    g_addFinishDlgButtons(
        bg, buttons_, {480, 210},
        {[this, toStage](engine::MenuItem* sender) {
             if (toStage) {
                 jumpToStage(sender);
             } else {
                 jumpToTitle(sender);
             }
         },
         [this](engine::MenuItem* sender) { renewGame(sender); },
         [this](engine::MenuItem* sender) { nextGame(sender); }, !lost && !toStage});

    const long r = lrand48();
    const int finishedPass = bQuestionPass ? paraQu.passNum : para.passNum;
    // Asks after one finished pass in eight on average, from pass 5 on, and not once bGoodMark is
    // set. The choice is made here, before the slide, and the callback carries only the resulting
    // bool.
    const bool askForRating = finishedPass >= 5 && r % 8 == 1 && !g_userData.bGoodMark;
    g_slideInFinishDlg(bg, [askForRating] {
        if (askForRating) {
            if (g_mainlayer) g_mainlayer->showGoodMarkDlg();
        } else {
            GameLayer::showADS();
        }
    });

    setTouchEnabled(true, true);
    return true;
}

void FinishDlgLayer::onEnter() {
    engine::ColorLayer::onEnter();
    g_playFinishDlgMusic();
}

void FinishDlgLayer::onExit() {
    g_stopFinishDlgMusic();
    engine::ColorLayer::onExit();
}

bool FinishDlgLayer::onTouchBegan(engine::Touch& touch) {
    buttons_.began(touch);
    return true;
}

void FinishDlgLayer::onTouchMoved(engine::Touch& touch) {
    buttons_.moved(touch);
}

void FinishDlgLayer::onTouchEnded(engine::Touch& touch) {
    buttons_.ended(touch);
}

void FinishDlgLayer::onTouchCancelled(engine::Touch& touch) {
    onTouchEnded(touch);
}

// Sets starNum and score from the result alone, apart from the quiz loss, which also depends on
// the player's total.
void FinishDlgLayer::calculateStar() {
    if (bQuestionPass) {
        // Each mistake costs one star and two points: none wrong gives 3 stars and 6 points, two
        // wrong give 1 star and 2 points.
        if (paraQu.falseNum < 3) {
            starNum = 3 - paraQu.falseNum;
            score = 2 * starNum;
        } else {
            // A lost pass takes up to kQuizLossPoints, never more than the player has: the
            // score goes no lower than 0.
            starNum = 0;
            // A player with 2 points gets a score of -2 and ends at 0; with 10 points the score is
            // -3.
            score = -std::min(kQuizLossPoints, std::max(g_userData.allScore, 0));
        }
        return;
    }
    if (para.bGameOver) {
        starNum = 0;
        score = 0;
        return;
    }
    const int left = para.leftStep;
    // Larger move budgets need more moves left for the same stars. With 3 moves left, a budget of
    // 12 gives 2 stars and a budget of 13 gives 1; the points are 3 in both cases. A solved poem
    // can earn 0 stars, for instance with 1 move left out of 13.
    if (para.totalStep <= 12) {
        starNum = left >= 4 ? 3 : left >= 2 ? 2 : left == 1 ? 1 : 0;
    } else {
        starNum = left >= 6 ? 3 : left >= 4 ? 2 : left >= 2 ? 1 : 0;
    }
    score = left;
}

void FinishDlgLayer::displayPoemMore(engine::Node* bg) {
    // A lost poem shows only the number of misplaced tiles; title, author and notes are kept for a
    // solved one.
    if (para.bGameOver) {
        bg->addChild(g_pictureAt(g_resdir + "txt_gameover.png", {360, 830}));
        bg->addChild(g_pictureAt(g_resdir + "txt_num_over.png", {300, 660}));
        auto count = digitLabel(std::to_string(para.falseBoxNum));
        count->setPosition(1168, 638);
        bg->addChild(count);
        flyInAfter(count.get(), 0.6f);
        return;
    }
    auto title = engine::Label::create(para.poemRow.title, "Arial", 30);
    title->setColor(engine::colors::yellow);
    title->setPosition(360, 1060);
    bg->addChild(title);

    auto author = engine::Label::create(para.poemRow.author, "Arial", 22);
    author->setColor(engine::colors::white);
    author->setPosition(430, 1014);
    bg->addChild(author);

    g_addPoemNotes(bg, {zwText, para.poemRow.content_more, ywText, para.poemRow.explain_more,
                        sxText, para.poemRow.review});
}

void FinishDlgLayer::displayForQuestionPass(engine::Node* bg) {
    const bool lost = paraQu.bGameOver;
    bg->addChild(
        g_pictureAt(g_resdir + (lost ? "txt_gameover.png" : "txt_gamefinish.png"), {360, 830}));
    if (!lost && paraQu.passNum > 99) {
        bg->addChild(g_pictureAt(g_resdir + "txt_stagefinish.png", {360, 550}));
    }
    bg->addChild(g_pictureAt(g_resdir + "txt_cuo.png", {300, 730}));
    // With no mistakes there is no count picture. Otherwise the number is part of the file name,
    // so 2 mistakes load "false2s.png".
    if (paraQu.falseNum > 0) {
        char name[32];
        std::snprintf(name, sizeof name, "false%ds.png", paraQu.falseNum);
        auto count = g_pictureAt(name, {1260, 734});
        bg->addChild(count);
        flyInAfter(count.get(), 0.4f);
    }
    bg->addChild(
        g_pictureAt(g_resdir + (lost ? "txt_score_over.png" : "txt_score.png"), {300, 660}));
    // A lost pass shows the points it took away.
    auto number = digitLabel(std::to_string(lost ? -score : score));
    number->setPosition(1168, 638);
    bg->addChild(number);
    flyInAfter(number.get(), 0.6f);
}

void FinishDlgLayer::starAnimation(int stars) {
    FallingStars falling;
    falling.earned = stars;
    // The stars hang on the dialog and not on the panel, so their landing height is in dialog
    // coordinates and differs between the two layouts.
    falling.landY = bQuestionPass ? 920 : 1120;
    falling.showPoints = !bQuestionPass;
    falling.points = score;
    falling.pointsColor = engine::colors::yellow;
    g_addFallingStars(this, falling);
}

void FinishDlgLayer::saveData() {
    UserData& user = g_userData;
    // The stars, the unlock and the points of one finished pass are one save.
    engine::SettingsStore::Batch save(engine::settings());
    if (bQuestionPass) {
        user.allScore += score;
        // Only the newest open pass moves the progress on; replaying an earlier one adds points
        // but unlocks nothing. Solving pass 80 gives 81, which the next check brings back to 80.
        if (!paraQu.bGameOver && user.ddrlPassNum == paraQu.passNum) {
            user.ddrlPassNum = paraQu.passNum + 1;
        }
        if (user.ddrlPassNum > kQuizPassCount) user.ddrlPassNum = kQuizPassCount;
        g_ddrl_saveUserData();
        engine::settings().flush();
        return;
    }
    const int g = para.grade - 1;
    const int p = para.passNum - 1;
    StageSavaData* stage = g >= 0 && g < static_cast<int>(user.stages.size())
                               ? &user.stages[static_cast<std::size_t>(g)]
                               : nullptr;
    // Also covers a grade outside the record, where stage is null; that test comes first so that
    // stage is not dereferenced.
    if (!stage || p < 0 || p >= static_cast<int>(stage->questions.size())) {
        // A pass the progress record has no entry for keeps only its points.
        user.allScore += score;
        g_saveUserScore();
        return;
    }
    QuestionSaveData& poem = stage->questions[static_cast<std::size_t>(p)];
    // Keeps the best result and adds only the gain to the grade's sum: 3 stars after an earlier 2
    // raise it by 1, and a worse replay changes nothing. The points below are added on every
    // replay.
    if (poem.starNum < starNum) {
        stage->starNum += starNum - poem.starNum;
        poem.starNum = starNum;
    }
    user.allScore += score;
    g_savePassUserData(para.grade, para.passNum);
    // Unlocking depends on solving the poem, not on its stars, so a solve with 0 stars still opens
    // the next one. Solving the last of 80 poems stores 81. The second save is needed because the
    // first one wrote the old unlock number.
    if (!para.bGameOver && para.passNum == stage->enableQuestionNum &&
        para.passNum <= static_cast<int>(stage->questions.size())) {
        stage->enableQuestionNum = para.passNum + 1;
        g_savePassUserData(para.grade, para.passNum);
    }
    engine::settings().flush();
}

// A quiz returns to the quiz map, a poem to the list of its own grade.
void FinishDlgLayer::jumpToTitle(engine::MenuItem*) {
    if (bQuestionPass) {
        jumpToMain();
        return;
    }
    g_playSound("btn_click.mp3");
    g_fadeToLayer(ListLayer::create(para.grade));
}

void FinishDlgLayer::jumpToStage(engine::MenuItem*) {
    g_playSound("btn_click.mp3");
    g_fadeToLayer(SelectPassLayer::create());
}

void FinishDlgLayer::jumpToMain() {
    g_fadeToScene(g_createLevelMapScene(GameLayer::kQuizMapMode));
}

void FinishDlgLayer::renewGame(engine::MenuItem*) {
    if (g_mainlayer) g_mainlayer->restart(nullptr);
}

void FinishDlgLayer::nextGame(engine::MenuItem*) {
    if (g_mainlayer) g_mainlayer->nextPass();
}
