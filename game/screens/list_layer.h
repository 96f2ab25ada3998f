#pragma once

#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "engine/scene/table_view.h"

// The poems of one puzzle grade as a scrolling table: number, title (hidden for the current and
// locked poems) and best stars. A playable row starts its pass.
class ListLayer : public engine::Layer,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate {
  public:
    static constexpr int kRowBackgroundTag = 12;
    static constexpr float kRowStep = 123;
    static constexpr const char* kHiddenTitle = "            ?";

    // Where row i stands on screen while the list shows its top.
    static engine::Vec2 rowPositionAtTop(int i) { return {10 + 355, 70 + 1066 - 60 - 120.0f * i}; }

    explicit ListLayer(int grade);
    ~ListLayer() override;
    // Made and built, as every screen that leads here wants it.
    static engine::Ref<ListLayer> create(int grade);

    bool init();
    void onKeyReleased(int code) override;
    void keyBackClickedProcess(int keyCode);
    void mykeyBackClicked();
    void showCellOfIndex(int a);

    int cellCount(engine::TableView& table) override;
    engine::Size cellSize(engine::TableView& table, int index) override;
    engine::Ref<engine::TableViewCell> cellAt(engine::TableView& table, int index) override;
    void cellTouched(engine::TableView& table, engine::TableViewCell& cell) override;
    void didScroll(engine::ScrollView& view) override;

    int grade = 0;
    engine::TableView* table = nullptr;

  private:
    int enableQuestionNum() const;
    int bestStars(int index) const;
};
