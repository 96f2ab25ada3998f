#pragma once

#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "game/dialogs/modal_button_row.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

// The prompt to rate the game: ok opens the store page and remembers that the player rated;
// cancel only closes it. Music pauses while it is open.
class SimpleDlgLayer : public engine::ColorLayer {
  public:
    SimpleDlgLayer();
    ~SimpleDlgLayer() override;
    static engine::Ref<SimpleDlgLayer> create();

    bool init();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    void goodMark(engine::MenuItem* sender);
    void cancelBtn(engine::MenuItem* sender);

    engine::Menu* buttonMenu() const { return buttons_.menu(); }

  private:
    ModalButtonRow buttons_;
};
