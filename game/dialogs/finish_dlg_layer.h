#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "game/dialogs/finish_dlg_para.h"
#include "game/dialogs/modal_button_row.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
}  // namespace engine

// The modal dialog that closes a poem puzzle or quiz pass: it works out the stars and points,
// saves them at once, shows the result, and offers return, play again and next.
class FinishDlgLayer : public engine::ColorLayer {
  public:
    FinishDlgLayer(FINISH_DLG_PARA para, bool bQuestionPass);
    FinishDlgLayer(FINISH_DLG_PARA_QU para, bool bQuestionPass);
    ~FinishDlgLayer() override;

    // Builds, scores and saves; the opener calls it right after construction.
    bool init();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    void calculateStar();
    void displayPoemMore(engine::Node* background);
    void displayForQuestionPass(engine::Node* background);
    void starAnimation(int stars);
    void saveData();
    void jumpToTitle(engine::MenuItem* sender);
    void jumpToStage(engine::MenuItem* sender);
    void jumpToMain();
    void renewGame(engine::MenuItem* sender);
    void nextGame(engine::MenuItem* sender);

    bool isLost() const;
    engine::Menu* buttonMenu() const { return buttons_.menu(); }
    engine::Node* background() const { return background_; }

    std::string zwText;
    std::string ywText;
    std::string sxText;
    bool bQuestionPass = false;
    FINISH_DLG_PARA para;
    FINISH_DLG_PARA_QU paraQu;
    int starNum = 0;
    int score = 0;

  private:
    engine::Node* background_ = nullptr;
    ModalButtonRow buttons_;
};
