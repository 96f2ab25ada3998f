#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "game/data/db_util.h"
#include "game/screens/pass_para.h"

namespace engine {
class MenuItem;
class SpriteBatch;
}  // namespace engine
class ggxs_Box;
struct GGXS_FINISH_DLG_PARA;

// The play layer of the fill-in mode: the option characters of one content row fall onto the
// screen and the player taps them in order to spell the row's answer before 20 seconds run out.
// Two paid tips show the poem's title or the meaning of the line. One layer plays pass after
// pass: play again and next rebuild tiles, slots, bar and labels in place.
class ggxs_GameLayer : public engine::Layer {
  public:
    // Children by tag (the control menu is found by its z-order).
    static constexpr int kCtrlMenuZOrder = 10;
    static constexpr int kProgressTag = 111;
    // The character a filled answer slot shows.
    static constexpr int kSlotLabelTag = 111;
    static constexpr int kProgressFrameTag = 112;
    static constexpr int kOptionMenuTag = 117;
    static constexpr int kTitleTipTag = 223;
    static constexpr int kMeanTipTag = 2224;
    static constexpr int kScoreBgTag = 445;
    static constexpr int kScoreLabelTag = 555;
    static constexpr int kScoreFlyTag = 666;
    // Answer slot i has tag kFirstSlotTag + i.
    static constexpr int kFirstSlotTag = 30000;
    static constexpr int kFinishDlgTag = 123456;
    static constexpr int kGoodMarkDlgTag = 4341;
    // Tags of the layer's own delayed steps, which a new pass cancels.
    static constexpr int kReleaseActionTag = 0x6f11;
    // Key of the one-second timer.
    static constexpr const char* kTimerKey = "ggxs_GameLayer::updateTime";

    // Seconds a pass may take, the last pass, and the level map a pass returns to.
    static constexpr int kTimeLimit = 20;
    static constexpr int kLastPass = 100;
    static constexpr int kLevelMapMode = 2;
    static constexpr int kTipCost = 1;

    explicit ggxs_GameLayer(PassPara& para);
    ~ggxs_GameLayer() override;

    // The one-time set-up and the first pass; the loading scene calls it after construction.
    bool init();

    // --- set-up and the start of a pass ---
    void initSpriteBatchNode();
    void createCtrlBtns();
    void internalNextPass();
    void createProgressTime();
    void createTiMu();
    void randomBoxes();
    void addOptKong(const char* text, int index);
    void updateLabels();

    // --- spelling the answer ---
    void addToSelectedSeqArr(ggxs_Box* box, bool unused);
    void removeFromSelectedSeqArr(ggxs_Box* box);
    // 1 when the selected characters spell the answer, -1 otherwise.
    int checkResult();
    void handleFalseSelected();
    void updateTime(float dt);
    void showFinishDlg();
    void showGameOver();

    // --- tips and messages ---
    void meanTip(engine::MenuItem* sender);
    void titleTip(engine::MenuItem* sender);
    void displayMeanTip();
    void displayTitleTip();
    void tipscoreFlyEnd();
    void showNormalTip(const std::string& picture, bool withRateButton);
    // Asks the host for an advertisement on every call.
    static void showADS();
    void showGoodMarkDlg();

    // --- ways on and out ---
    void nextPass();
    void restart(engine::MenuItem* sender);
    void upLevel(engine::MenuItem* sender);

    // Characters of the answer (3 bytes each).
    int answerLength() const { return static_cast<int>(poemRow.answer.size() / 3); }
    // Whether the pass number names a loaded content row.
    bool hasRow() const { return hasRow_; }
    // Between the start of a pass and its end (answer found or time up).
    bool isPassRunning() const;

    // Uses of each tip since launch; every second use shows an advertisement.
    static int meanTipUseCount;
    static int titleTipUseCount;

    engine::SpriteBatch* batchNode = nullptr;
    bool bCanPlay = false;
    // The tiles tapped so far, in tapping order.
    std::vector<engine::Ref<ggxs_Box>> selectedSeqArr;
    int grade = 0;
    int passNum = 0;
    // Every option tile of the pass; owned by the tile menu as well.
    std::vector<engine::Ref<ggxs_Box>> optBoxes;
    engine::MenuItem* meanTipBtn = nullptr;
    engine::MenuItem* titleTipBtn = nullptr;
    int useTime = 0;
    GgxsTableRow poemRow;

  private:
    // Takes the point of one tip use, or shows why not; true when paid.
    bool payForTip(int& useCount);
    void removeOptKongs();
    void openFinishDlg(const GGXS_FINISH_DLG_PARA& para);
    void slideOutFinishDlgThenStart();

    bool hasRow_ = false;
    // The finish dialog is sliding out and the next pass is on its way.
    bool bPassStarting_ = false;
};
