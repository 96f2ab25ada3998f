#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "game/dialogs/ggxs_finish_dlg_para.h"
#include "game/dialogs/modal_button_row.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
}  // namespace engine

// The modal dialog that closes a fill-in pass: stars by the seconds left, the points added to
// the score and saved at once, the poem with its notes, and return, play again and next.
class ggxs_FinishDlgLayer : public engine::ColorLayer {
  public:
    // A pass spelt with this many seconds left earns three stars, with `kTwoStarSeconds` two;
    // any spelt pass earns one.
    static constexpr int kThreeStarSeconds = 15;
    static constexpr int kTwoStarSeconds = 10;
    // One finish in this many may ask an unrated player for a rating, from this pass on.
    static constexpr int kRatingChance = 20;
    static constexpr int kFirstRatingPass = 5;

    // The flag is passed as false by every caller and not read.
    ggxs_FinishDlgLayer(GGXS_FINISH_DLG_PARA para, bool flag);
    ~ggxs_FinishDlgLayer() override;

    // Builds, scores and saves; the opener calls it right after construction.
    bool init();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    void calculateStar();
    void starAnimation(int stars);
    void displayPoemMore(engine::Node* background);
    void jumpToTitle(engine::MenuItem* sender);
    void renewGame(engine::MenuItem* sender);
    void nextGame(engine::MenuItem* sender);

    engine::Menu* buttonMenu() const { return buttons_.menu(); }
    engine::Node* background() const { return background_; }

    std::string zwText;
    std::string ywText;
    std::string sxText;
    bool bFlag = false;
    GGXS_FINISH_DLG_PARA para;
    int starNum = 0;
    int score = 0;

  private:
    engine::Node* background_ = nullptr;
    ModalButtonRow buttons_;
};
