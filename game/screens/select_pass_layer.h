#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class MenuItem;
class MenuItemImage;
}  // namespace engine

// The four grades of the poem puzzle, each with its progress ("done/poems"). A grade leads to
// its poem list; the up button and the Back key go back to the mode selection.
class SelectPassLayer : public engine::Layer {
  public:
    // Grade g has the item tag 1000 + g.
    static constexpr int kFirstGradeTag = 1001;
    static constexpr float kUpX = 60, kUpY = 1209;
    static constexpr int kProgressLabelZOrder = 100;

    // Where grade index i (0 to 3) stands.
    static engine::Vec2 gradePosition(int i) { return {360, 1065.0f - 180.0f * i}; }

    // Null when the layer cannot be built.
    static engine::Ref<SelectPassLayer> create();
    bool init();

    // Adds the item and progress label of grade index i.
    void addGradeState(int i);
    void handleSel(engine::MenuItem* sender);

    virtual void mykeyBackClicked();
    virtual void keyBackClickedProcess(int keyCode);
    void onKeyReleased(int code) override { keyBackClickedProcess(code); }

  private:
    std::vector<engine::Ref<engine::MenuItemImage>> m_items;
};
