#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/scroll_view.h"

namespace engine {

class TableView;

// One row of a table. The table places it and sets its index; what it shows is up to the data
// source that made it.
class TableViewCell : public Node {
  public:
    static Ref<TableViewCell> create() { return make<TableViewCell>(); }
    const char* typeName() const override { return "TableViewCell"; }

    // The row shown, or -1 while the cell waits in the reuse queue.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

  private:
    int index_ = -1;
};

// What a table shows. Asked for cells only as rows come into view; a source that wants to
// reuse cells asks the table for one with dequeueCell() before making a new one.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int cellCount(TableView& table) = 0;
    virtual Size cellSize(TableView& table, int index) = 0;
    virtual Ref<TableViewCell> cellAt(TableView& table, int index) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
  public:
    // A finger went down and came up on the cell without dragging the table.
    virtual void cellTouched(TableView& table, TableViewCell& cell) {
        (void)table;
        (void)cell;
    }
};

// A vertical list of rows filled from the top down: row 0 sits at the top of the content, and
// a freshly loaded table shows its top. Only rows at least partly inside the view have cells;
// a row that leaves the view gives its cell to the reuse queue.
class TableView : public ScrollView {
  public:
    explicit TableView(Size viewSize, TableViewDataSource* dataSource = nullptr);
    static Ref<TableView> create(TableViewDataSource* dataSource, Size viewSize) {
        return make<TableView>(viewSize, dataSource);
    }
    const char* typeName() const override { return "TableView"; }

    // Neither is owned: both must outlive the table or clear themselves.
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* tableDelegate() const { return tableDelegate_; }

    // Asks the data source again for the row count and sizes, gives every cell back to the
    // queue, and shows the top of the content.
    void reloadData();
    // A cell from the reuse queue, or null when the queue is empty.
    Ref<TableViewCell> dequeueCell();
    // Asks the data source for the row's cell again if the row is in view.
    void updateCellAtIndex(int index);

    // The row count read by the last reload.
    int cellCount() const { return static_cast<int>(tops_.size()) - 1; }
    // The cell showing the row, or null when the row is out of view.
    TableViewCell* cellAtIndex(int index) const;
    std::size_t cellsInUse() const { return used_.size(); }
    std::size_t queuedCells() const { return queue_.size(); }
    // The row's rectangle in the container's space; empty for a row that does not exist.
    Rect cellRect(int index) const;
    // The row under a point of the container's space, or -1.
    int indexAt(Vec2 containerPoint) const;

  protected:
    void onTap(Vec2 local) override;
    void onScrolled() override;

  private:
    void layoutCells();
    void recycle(int index);
    float contentHeight() const { return tops_.back(); }

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    // tops_[i] is how far below the top of the content row i starts; the last entry is the
    // total height.
    std::vector<float> tops_{0.0f};
    std::map<int, Ref<TableViewCell>> used_;
    std::vector<Ref<TableViewCell>> queue_;
    bool layingOut_ = false;
    bool layoutAgain_ = false;
};

}  // namespace engine
