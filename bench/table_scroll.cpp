// Scrolling a long list: the cost of one frame's worth of table movement, with the cells that
// come into view refilled from the reuse queue.

#include <benchmark/benchmark.h>

#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/table_view.h"

namespace {

using engine::Ref;
using engine::TableView;
using engine::TableViewCell;

// Rows like a long poem list: a picture per row, rebuilt when the row is refilled.
class ListRows : public engine::TableViewDataSource {
  public:
    int cellCount(TableView&) override { return 1000; }
    engine::Size cellSize(TableView&, int) override { return {710, 120}; }
    Ref<TableViewCell> cellAt(TableView& table, int) override {
        Ref<TableViewCell> cell = table.dequeueCell();
        if (!cell) cell = TableViewCell::create();
        cell->removeAllChildren();
        auto picture = engine::Sprite::createWithTexture(picture_);
        picture->setAnchorPoint({0, 0});
        cell->addChild(picture.get());
        return cell;
    }

  private:
    Ref<engine::Texture> picture_ =
        engine::make<engine::Texture>("row.png", engine::Image{710, 120, {}});
};

void BM_TableScrollFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::get();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    ListRows rows;
    auto table = TableView::create(&rows, {1080, 1066});
    table->setPosition(10, 70);
    scene->addChild(table.get());
    table->reloadData();
    const float top = table->contentOffset().y;
    const float step = static_cast<float>(state.range(0));
    float y = top;
    for (auto _ : state) {
        y += step;
        if (y > 0) y = top;
        table->setContentOffset({0, y});
        director.mainLoop(1 / 60.f);
    }
    state.counters["cells"] = static_cast<double>(table->cellsInUse() + table->queuedCells());
    table = nullptr;
    scene = nullptr;
    director.reset();
}
// Points moved per frame (not rows: bench_table_rows compares row counts): a slow drag, a
// fling, and a jump past a whole screen, which refills every cell in view each frame.
BENCHMARK(BM_TableScrollFrame)->ArgName("points_per_frame")->Arg(8)->Arg(60)->Arg(1500);

}  // namespace
