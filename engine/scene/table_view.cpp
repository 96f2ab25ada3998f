/*
 * Shows a long vertical list using cells only for the rows in view. reloadData() sums the data
 * source's row heights into tops_, and cellRect(), indexAt() and layoutCells() all work from those
 * sums, so a changed count or height goes unnoticed until the next reload. Reloads, scrolling and
 * single-row updates end in layoutCells(), which recycles the cells that left the view before it
 * asks for new ones. Depths in tops_ grow downwards while the container's y grows upwards, hence
 * the subtractions from contentHeight().
 */
#include "engine/scene/table_view.h"

#include <algorithm>

namespace engine {

TableView::TableView(Size viewSize, TableViewDataSource* dataSource)
    : ScrollView(viewSize), dataSource_(dataSource) {
    setDirection(ScrollDirection::Vertical);
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::reloadData() {
    while (!used_.empty()) recycle(used_.begin()->first);
    // The leading zero keeps contentHeight() valid with no rows and puts one more entry than rows
    // in the table: heights 40 and 60 give 0, 40, 100.
    tops_.assign(1, 0.0f);
    int count = dataSource_ ? std::max(0, dataSource_->cellCount(*this)) : 0;
    tops_.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        // A negative height would leave tops_ unsorted and break the binary searches over it.
        float height = std::max(0.0f, dataSource_->cellSize(*this, i).height);
        tops_.push_back(tops_.back() + height);
    }
    Size view = viewSize();
    container()->setContentSize({view.width, contentHeight()});
    // Row 0 at the top of the view.
    setContentOffset({0, view.height - contentHeight()});
    layoutCells();
}

Ref<TableViewCell> TableView::dequeueCell() {
    if (queue_.empty()) return nullptr;
    Ref<TableViewCell> cell = std::move(queue_.back());
    queue_.pop_back();
    return cell;
}

// The recycled cell goes to the back of the queue, so a data source that dequeues for this row
// gets the same cell back to refill.
void TableView::updateCellAtIndex(int index) {
    if (used_.count(index)) recycle(index);
    layoutCells();
}

TableViewCell* TableView::cellAtIndex(int index) const {
    auto it = used_.find(index);
    return it == used_.end() ? nullptr : it->second.get();
}

Rect TableView::cellRect(int index) const {
    if (index < 0 || index >= cellCount()) return {};
    float top = tops_[static_cast<std::size_t>(index)];
    float bottom = tops_[static_cast<std::size_t>(index) + 1];
    return {0, contentHeight() - bottom, viewSize().width, bottom - top};
}

int TableView::indexAt(Vec2 containerPoint) const {
    float depth = contentHeight() - containerPoint.y;
    if (cellCount() == 0 || depth < 0 || depth >= contentHeight()) return -1;
    // The first row starting below the point follows the one wanted. With tops 0, 40, 100, a y of
    // 60 is depth 40, the search stops at entry 2 and the answer is row 1, so a shared edge
    // belongs to the lower row.
    auto after = std::upper_bound(tops_.begin(), tops_.end(), depth);
    return static_cast<int>(after - tops_.begin()) - 1;
}

void TableView::recycle(int index) {
    auto it = used_.find(index);
    if (it == used_.end()) return;
    Ref<TableViewCell> cell = std::move(it->second);
    used_.erase(it);
    cell->removeFromParent(true);
    cell->setIndex(-1);
    queue_.push_back(std::move(cell));
}

void TableView::onScrolled() {
    layoutCells();
}

void TableView::layoutCells() {
    // A data source that scrolls the table while handing out a cell asks for another pass.
    if (layingOut_) {
        layoutAgain_ = true;
        return;
    }
    layingOut_ = true;
    do {
        layoutAgain_ = false;
        // The view's top and bottom edges, as depths below the top of the content.
        float height = contentHeight();
        // With 300 of content, a view 100 high and an offset of -150, the view spans depths 50 to
        // 150.
        float viewTop = height - (viewSize().height - contentOffset().y);
        float viewBottom = height + contentOffset().y;
        // This empty range stands when nothing is visible: every cell is recycled and none is
        // requested.
        int first = 0, last = -1;
        if (cellCount() > 0 && viewBottom > 0 && viewTop < height) {
            first = static_cast<int>(std::upper_bound(tops_.begin(), tops_.end(), viewTop) -
                                     tops_.begin()) -
                    1;
            // lower_bound leaves out a row that starts exactly at the bottom edge, as none of it
            // shows.
            last = static_cast<int>(std::lower_bound(tops_.begin(), tops_.end(), viewBottom) -
                                    tops_.begin()) -
                   1;
            // Scrolling past either end gives -1 or the row count here, which the clamps bring
            // back to a real row.
            first = std::clamp(first, 0, cellCount() - 1);
            last = std::clamp(last, 0, cellCount() - 1);
        }
        // Free cells first so the rows coming into view can reuse them.
        std::vector<int> leaving;
        // Collected first because recycle() erases from used_, which would invalidate this loop's
        // iterator.
        for (const auto& [index, cell] : used_)
            if (index < first || index > last) leaving.push_back(index);
        for (int index : leaving) recycle(index);
        // cellAt() may reload, scroll or clear the data source, so both conditions are tested
        // again for each row; a requested pass makes this range stale.
        for (int index = first; index <= last && dataSource_ && !layoutAgain_; ++index) {
            if (used_.count(index)) continue;
            Ref<TableViewCell> cell = dataSource_->cellAt(*this, index);
            // The row stays blank and is asked for again on the next pass, as it never enters
            // used_.
            if (!cell) continue;
            Rect rect = cellRect(index);
            cell->setIndex(index);
            cell->setAnchorPoint({0, 0});
            cell->setPosition(rect.origin);
            cell->setContentSize(rect.size);
            if (cell->parent() != container()) {
                cell->removeFromParent(false);
                container()->addChild(cell.get());
            }
            used_[index] = std::move(cell);
        }
    } while (layoutAgain_);
    layingOut_ = false;
}

void TableView::onTap(Vec2 local) {
    Vec2 inContainer = container()->convertToNodeSpace(convertToWorldSpace(local));
    int index = indexAt(inContainer);
    TableViewCell* cell = cellAtIndex(index);
    if (cell && tableDelegate_) {
        // The delegate may reload the table during the call, so this reference keeps the cell
        // alive until it returns.
        Ref<TableViewCell> keep(cell);
        tableDelegate_->cellTouched(*this, *cell);
    }
}

}  // namespace engine
