#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class MenuItem;
class MenuItemImage;
}  // namespace engine

// The choice of the four play modes. The poem puzzle leads to the grades, the other three to
// their level maps; the up button and the Back key go back to the start screen.
class SelectGame : public engine::Layer {
  public:
    // Item tags: the poem puzzle, fill-in, quiz and riddle.
    static constexpr int kPoemTag = 1001;
    static constexpr int kFillInTag = 1002;
    static constexpr int kQuizTag = 1003;
    static constexpr int kRiddleTag = 1004;
    static constexpr float kUpX = 60, kUpY = 1209;

    // Where the item of mode `type` (0 to 3) stands.
    static engine::Vec2 modePosition(int type);

    // Null when the layer cannot be built.
    static engine::Ref<SelectGame> create();
    bool init();

    // Adds the item of mode `type` (0 to 3).
    void addGameState(int type);
    void handleSel(engine::MenuItem* sender);

    // The up button and the Back key.
    virtual void mykeyBackClicked();
    virtual void keyBackClickedProcess(int keyCode);
    void onKeyReleased(int code) override { keyBackClickedProcess(code); }

  private:
    std::vector<engine::Ref<engine::MenuItemImage>> m_items;
};
