#pragma once

#include "engine/scene/layer.h"
#include "game/dialogs/clsrw_finish_dlg_para.h"
#include "game/dialogs/modal_button_row.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
}  // namespace engine

// The modal dialog over a solved riddle: the answer, its explanation in a scrolling box and the
// points won, with return, play again and next. The play layer has already saved the progress
// and the points; the dialog computes and saves nothing.
class clsrw_FinishDlgLayer : public engine::ColorLayer {
  public:
    explicit clsrw_FinishDlgLayer(CLSRW_FINISH_DLG_PARA para);
    ~clsrw_FinishDlgLayer() override;

    // Builds the dialog and slides it in; the opener calls it right after construction.
    bool init();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    void jumpToSelPage(engine::MenuItem* sender);
    void reGame(engine::MenuItem* sender);
    void nextGame(engine::MenuItem* sender);

    engine::Menu* buttonMenu() const { return buttons_.menu(); }
    engine::Node* background() const { return background_; }

    CLSRW_FINISH_DLG_PARA para;

  private:
    engine::Node* background_ = nullptr;
    ModalButtonRow buttons_;
};
