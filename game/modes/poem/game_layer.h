#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/layer.h"
#include "game/modes/poem/qi_pan.h"
#include "game/modes/poem/shi_ci.h"
#include "game/modes/quiz/question.h"
#include "game/screens/pass_para.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine
class Box;

// The play layer of a poem puzzle pass, and of a quiz pass when the grade is 100. It builds the
// board of the pass's poem, takes the player's swaps within a move budget, sells three tips, and
// opens the finish or game-over dialog. One layer plays pass after pass: play again and next
// rebuild the board in place.
class GameLayer : public engine::Layer {
  public:
    // Children by tag.
    static constexpr int kBoardMenuTag = 1024;
    static constexpr int kBoardBackgroundTag = 881;
    static constexpr int kCtrlBackgroundTag = 882;
    static constexpr int kCtrlMenuTag = 883;
    static constexpr int kHintOrMeaningTag = 2323;
    static constexpr int kTitleTipTag = 223;
    static constexpr int kGoldIconTag = 445;
    static constexpr int kScoreLabelTag = 555;
    static constexpr int kStepCaptionTag = 449;
    static constexpr int kStepLabelTag = 559;
    static constexpr int kPraiseTag = 11891;
    // The "only 3 moves left" box: it belongs to its pass, so a new pass takes it away.
    static constexpr int kMovesWarningTag = 7333;
    static constexpr int kFinishDlgTag = 123456;
    static constexpr int kGoodMarkDlgTag = 4341;
    static constexpr int kQuizOptionsTag = 922;
    static constexpr int kQuizReviewTag = 924;
    static constexpr int kQuizQuestionTag = 925;
    static constexpr int kQuizContinueTag = 926;
    static constexpr int kQuizFirstFalseMarkTag = 9924;
    // The grade code of a quiz pass, and the level map mode that a quiz pass returns to.
    static constexpr int kQuizGrade = 100;
    static constexpr int kQuizMapMode = 3;
    // Tag of the pending "open the finish dialog" action; a new pass stops it.
    static constexpr int kFinishDelayActionTag = 0x5f1d;
    // Tag of the finish dialog's slide-out, which ends by starting a pass; leaving stops it.
    static constexpr int kSlideOutActionTag = 0x5f1e;

    explicit GameLayer(PassPara& para);
    ~GameLayer() override;

    // The one-time set-up; the loading scene calls it right after construction.
    bool init();
    void onEnter() override;
    void onKeyReleased(int code) override;

    virtual void keyBackClickedProcess(int keyCode);
    virtual void mykeyBackClicked();

    // --- pass set-up and navigation ---
    void initSpriteBatchNode();
    void initDic();
    void internalNextPass();
    void createPassData();
    void createPoemTiMu();
    std::vector<Box*> genOkZiList();
    void createCtrlBtns();
    void checkResultForInit();
    void restart(engine::MenuItem* sender);
    void nextPass();
    void returnUp(engine::MenuItem* sender);

    // --- moves and sweeps ---
    void addToSelectedSeqArr(Box* box);
    void removeFromSelectedSeqArr(Box* box);
    void exchangeBox(Box* a, Box* b);
    int changeDataAfterExchange();
    int checkResult();
    void findOkZi(int col, int row);
    void findOkZiHavaAni(int col, int row);
    void showYiZi(int y);
    void showShuzi(int x, int y);
    void showShiZi(int x, int y);
    void showFinishDlgDelay();

    // --- display, tips and dialogs ---
    void updateLabels();
    void titleTip(engine::MenuItem* sender);
    void meanTip(engine::MenuItem* sender);
    void searchTip(engine::MenuItem* sender);
    void showFengShuChange(int delta, engine::Vec2 position);
    // The message box, returned so that a caller may tag it.
    engine::Sprite* showNormalTip2(const std::string& picture, bool withRating);
    // The rating reward: the store page, and 50 points for every press. Uses nothing of a layer,
    // so the message boxes of every mode call it.
    static void marketClick(engine::MenuItem* sender);
    void showBiaoYang();
    // Counts calls across every play layer; uses nothing of the layer.
    static void showADS();
    void showFinishDlg();
    void showGameOverDlg();
    int getFalseBoxNum();
    void showGoodMarkDlg();

    // --- quiz (grade 100) ---
    bool bIsPoemQuestionByPassNum() const { return grade == kQuizGrade; }
    void createQuestionTiMu();
    void createQuestion();
    void createOptions();
    void answerIsTrue();
    void answerIsFalse();
    void showFalseAnimation();
    void continueQuestion(engine::MenuItem* sender);
    void showFinishDlgForQuestionPass();
    void showGameOverDlgForQuestionPass();

    // Process-wide counters, 0 at launch and never reset by the game.
    static int adsCallCount;
    static int biaoYangCount;

    bool bBusy = false;
    int leftStep = 0;
    int grade = 0;
    int passNum = 0;
    engine::MenuItem* meanTipBtn = nullptr;
    engine::MenuItem* titleTipBtn = nullptr;
    engine::MenuItem* searchTipBtn = nullptr;
    char biaodianJu[4] = {};
    char biaodianDou[4] = {};
    char biaodianWen[4] = {};
    char biaodianTan[4] = {};
    std::string ywText;
    std::string dpText;
    std::vector<std::string> chatList;
    ShiCi shici;
    QiPan qipan;
    // Every tile of the pass in creation order; owned by the board menu.
    std::vector<Box*> allBoxes;
    Box* firstSel = nullptr;
    Box* secondSel = nullptr;
    bool bMeanTipUsed = false;
    bool bTitleTipUsed = false;
    Question question;
    int falseCount = 0;
    int questionIndex = 0;
    // Tiles already brought into a cell by the running sweep or by the search tip.
    std::vector<Box*> usedBoxes;
    bool bCanAnswer = true;

  private:
    // True when the progress record lets the player play this pass of the layer's grade.
    bool isPassOpen(int pass) const;
    // The tile that a sweep or the search tip would bring into (col, row), or null.
    Box* findRightTileFor(int col, int row) const;
    // Pays for a tip or refuses it; true when paid.
    bool payForTip(int cost, engine::MenuItem* button, bool saveBeforeShowing);
    void refuseTip();
    void removeBoard();
    void slideOutFinishDlgThenStart();
    // The poem pass's finish or game-over dialog, unless one is already open.
    void openPoemFinishDlg(bool lost);
};
