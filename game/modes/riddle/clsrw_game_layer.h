#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "game/screens/pass_para.h"

namespace engine {
class MenuItem;
class Node;
}  // namespace engine
class clsrw_Box;
class clsrw_KongBox;

// The play layer of the riddle mode: a clue box, a row of blank slots as long as the answer and
// 32 shuffled candidate tiles, the answer's characters among fillers. The player drops tiles into
// the slots, may buy the next clue or a revealed character, and a right answer earns 5 points
// and opens the riddle finish dialog. One layer plays riddle after riddle: play again and next
// rebuild the pass in place. The Back key does nothing here; the up button leads to the map.
class clsrw_GameLayer : public engine::Layer {
  public:
    // Children by tag.
    static constexpr int kBoxMenuTag = 118;
    static constexpr int kKongMenuTag = 121;
    static constexpr int kQuestionPicTag = 123;
    static constexpr int kPassBadgeTag = 444;
    static constexpr int kPassLabelTag = 555;
    static constexpr int kScoreLabelTag = 556;
    static constexpr int kCostLabelTag = 666;
    static constexpr int kFinishDlgTag = 4321;
    // Slots carry 100, 101, ... in their menu; clue k carries tag k on the clue box.
    static constexpr int kFirstKongTag = 100;
    // The level map the mode returns to.
    static constexpr int kRiddleMapMode = 4;
    static constexpr int kCandidateCount = 32;
    // Fewer filler characters than this leave no run to pick from.
    static constexpr int kMinFillerChars = 34;
    static constexpr int kPassScore = 5;
    static constexpr int kTipCost = 2;
    static constexpr int kPaperTipCost = 1;
    // Tag of the running right or wrong display of a full answer; a new pass stops it.
    static constexpr int kResultActionTag = 0x7a11;

    explicit clsrw_GameLayer(PassPara& para);
    ~clsrw_GameLayer() override;

    // The one-time set-up; the loading scene calls it right after construction.
    bool init();
    void internalNextPass();

    // --- building ---
    void initDic();
    void createCtrlBtns();
    void createTianKong();
    void createBoxes();
    void randomBoxes();
    void randomBoxStep(engine::Node* tile);
    void createQuestionPic();
    // 1 when clue k was shown, 0 when there is no such clue (or no clue box).
    int showPaperTip(int k);
    void updateLabels();

    // --- play ---
    void addToSelectedSeqArr(clsrw_Box* tile, bool fromTip);
    // 1 when the slots spell the answer. With `showResult` the right or wrong display follows.
    int checkResult(bool showResult);
    void lockKongBoxes();
    void cleanTianKong();
    void showFinishDlg();

    // --- buttons ---
    void tip(engine::MenuItem* sender);
    void paperTip(engine::MenuItem* sender);
    void showShop(engine::MenuItem* sender);
    void upLevel(engine::MenuItem* sender);
    void tipscoreFlyEnd();
    void papertipscoreFlyEnd();
    void showNormalTip(const std::string& picture, bool withRateButton);
    // The riddle mode's own advertisement counter; uses nothing of a layer.
    static void showADS();

    // --- called by the finish dialog ---
    void nextPass(engine::MenuItem* sender);
    void renewPass();

    // Why the pass cannot be played ("" when it can): a pass outside 1 to 162, an answer that is
    // missing or too long for the tiles, or too few filler characters.
    std::string passRefusal() const;
    // The slot holding `tile`, or null.
    clsrw_KongBox* slotHolding(const clsrw_Box* tile) const;

    // Calls of showADS in this run of the application, 0 at launch.
    static int adsCallCount;

    engine::MenuItem* scoreBtn = nullptr;
    engine::MenuItem* tipBtn = nullptr;
    engine::MenuItem* paperTipBtn = nullptr;
    // Candidate tiles react only while set: from the start of a pass until a full answer is
    // shown, and again after a wrong one.
    bool bCanPlay = false;
    // The slots, left to right; owned with the slot menu too.
    std::vector<engine::Ref<clsrw_KongBox>> kongBoxes;
    int passNum = 0;
    // The 32 candidates in creation order: the answer's characters first, then the fillers.
    std::vector<engine::Ref<clsrw_Box>> boxes;
    std::string confuseStr;
    // The last clue shown, 1 to 3; 4 once every clue is out.
    int paperTipIndex = 1;
    // The answer of the running pass ("" when the pass is refused).
    std::string answerText;
    // The running pass has been solved and paid for.
    bool bPassCredited = false;

  private:
    void showResult(bool right);
    // The solved riddle's points and progress, saved once per pass.
    void creditSolvedPass();
    // Charges a tip at once and flies its cost up from the score button.
    void payForTip(int cost, engine::Color3 color, void (clsrw_GameLayer::*flyEnd)());
    void refuseTip();
};
