// The table view's own frame against its row count: a table of 8, 60, 1 500 or 100 000 rows is
// moved, lays out its cells and is walked for drawing (into a backend that draws nothing, so
// only the engine's work is timed). Only the rows in view have cells, so the frame should cost
// the same whatever the row count and wherever in the table it is.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/director/director.h"
#include "engine/media/render_backend.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/table_view.h"

namespace {

using engine::Ref;
using engine::TableView;
using engine::TableViewCell;

// Rows of a picture each, refilled as they come into view. A row is 200 points high, so that
// even the 8-row table is taller than its view (6 rows) and scrolls like the long ones.
class PictureRows : public engine::TableViewDataSource {
  public:
    explicit PictureRows(int count) : count_(count) {}
    int cellCount(TableView&) override { return count_; }
    engine::Size cellSize(TableView&, int) override { return {710, kRowHeight}; }
    Ref<TableViewCell> cellAt(TableView& table, int) override {
        Ref<TableViewCell> cell = table.dequeueCell();
        if (!cell) cell = TableViewCell::create();
        cell->removeAllChildren();
        auto picture = engine::Sprite::createWithTexture(picture_);
        picture->setAnchorPoint({0, 0});
        cell->addChild(picture.get());
        return cell;
    }
    static constexpr float kRowHeight = 200;

  private:
    int count_;
    Ref<engine::Texture> picture_ =
        engine::make<engine::Texture>("row.png", engine::Image{710, 200, {}});
};

// Takes the triangles and draws nothing.
class NoDrawing : public engine::RenderBackend {
  public:
    void beginFrame(engine::Color4) override {}
    void drawTriangles(const engine::Texture*, const engine::Vertex*, int, const int*,
                       int) override {
        ++batches;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    long batches = 0;
};

// A table of `rows` rows on screen, as the poem list holds it.
struct TableOnScreen {
    explicit TableOnScreen(int rows) : source(rows) {
        engine::Director::get().reset();
        scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene.get());
        table = TableView::create(&source, {1080, 1066});
        table->setPosition(10, 70);
        scene->addChild(table.get());
        table->reloadData();
        engine::Director::get().mainLoop(1 / 60.f);
    }
    ~TableOnScreen() {
        table = nullptr;
        scene = nullptr;
        engine::Director::get().reset();
    }
    // Offsets from the one that shows the first row at the top to the one that shows the last
    // at the bottom.
    float topOffset() const {
        return table->viewSize().height - table->container()->contentSize().height;
    }
    float bottomOffset() const { return 0; }

    void frame(float offset) {
        table->setContentOffset({0, offset});
        engine::Director::get().mainLoop(1 / 60.f);
        engine::Director::get().drawFrame(drawing);
    }
    void report(benchmark::State& state) const {
        state.counters["rows"] = table->cellCount();
        state.counters["cells"] = static_cast<double>(table->cellsInUse() + table->queuedCells());
        state.counters["batches_per_frame"] = benchmark::Counter(
            static_cast<double>(drawing.batches), benchmark::Counter::kAvgIterations);
    }

    PictureRows source;
    Ref<engine::Scene> scene;
    Ref<TableView> table;
    NoDrawing drawing;
};

// A slow drag, 8 points a frame back and forth over two rows, at the top (0), the middle (1)
// or the end (2) of the table: a row comes into view every 25 frames.
void BM_TableDragFrame(benchmark::State& state) {
    TableOnScreen screen(static_cast<int>(state.range(0)));
    constexpr float kStretch = 2 * PictureRows::kRowHeight;
    constexpr float kStep = 8;
    const float top = screen.topOffset();
    const float room = screen.bottomOffset() - top - kStretch;
    const float from = top + room * static_cast<float>(state.range(1)) / 2;
    float travelled = 0;
    for (auto _ : state) {
        travelled += kStep;
        if (travelled >= 2 * kStretch) travelled = 0;
        const float along = travelled < kStretch ? travelled : 2 * kStretch - travelled;
        screen.frame(from + along);
    }
    screen.report(state);
}
BENCHMARK(BM_TableDragFrame)
    ->ArgNames({"rows", "at"})
    ->ArgsProduct({{8, 60, 1500, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// A jump to a row picked at random each frame, as a scroll bar or a "go to row" would: every
// cell in view is refilled.
void BM_TableJumpFrame(benchmark::State& state) {
    TableOnScreen screen(static_cast<int>(state.range(0)));
    const float top = screen.topOffset();
    const float room = screen.bottomOffset() - top;
    std::uint32_t seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        screen.frame(top + room * static_cast<float>(seed >> 8) / static_cast<float>(1 << 24));
    }
    screen.report(state);
}
BENCHMARK(BM_TableJumpFrame)
    ->ArgName("rows")
    ->Arg(8)
    ->Arg(60)
    ->Arg(1500)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
