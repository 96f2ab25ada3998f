/*
 * Drives a TableView through taps, drags and direct offset changes, and checks which rows get
 * cells, where they sit and how few cells are ever made. Rows plays both data source and delegate:
 * it dequeues a cell or creates one, and keeps a log of the table's calls. The fixture puts the
 * table into a scene and works out, from the row heights alone, which rows should be showing, to
 * compare with the container's children. Coordinates grow upwards, so the top of the list is at
 * the most negative offset once the content is taller than the view.
 */
#include "engine/scene/table_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "scroll_test_support.h"

using engine::Ref;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

namespace {

// The table sits at (10, 70) and shows 700 x 1066, the size of a long list of 120-point rows:
// at most ceil(1066 / 120) + 1 = 10 rows are ever partly in view.
constexpr Vec2 kTableOrigin{10, 70};
constexpr Size kViewSize{700, 1066};
constexpr float kRowHeight = 120;
constexpr std::size_t kMostInView = 10;

// Rows of given heights; makes a cell only when the queue has none, and remembers what it did.
class Rows : public engine::TableViewDataSource, public engine::TableViewDelegate {
  public:
    explicit Rows(std::vector<float> heights) : heights(std::move(heights)) {}

    int cellCount(TableView&) override { return static_cast<int>(heights.size()); }
    Size cellSize(TableView&, int index) override {
        // The index is not range-checked, so the table may only ask for rows that the current
        // heights hold.
        return {700, heights[static_cast<std::size_t>(index)]};
    }
    // Each call adds to exactly one of made and reused and appends to asked, so made + reused
    // equals the number of requests as long as no test clears asked. The cell goes back without an
    // index or a position; placing it is left to the table.
    Ref<TableViewCell> cellAt(TableView& table, int index) override {
        Ref<TableViewCell> cell = table.dequeueCell();
        if (cell) {
            ++reused;
            EXPECT_EQ(cell->parent(), nullptr) << "a queued cell is out of the graph";
            EXPECT_EQ(cell->index(), -1);
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        // Kept in order of request, so tests can check the order in which rows are asked for as
        // well as which ones.
        asked.push_back(index);
        return cell;
    }
    void cellTouched(TableView&, TableViewCell& cell) override { touched.push_back(cell.index()); }
    void didScroll(engine::ScrollView& view) override {
        ++scrolls;
        // Calling an empty std::function throws, and most tests set no callback.
        if (onScroll) onScroll(view);
    }

    std::vector<float> heights;
    int made = 0, reused = 0, scrolls = 0;
    std::vector<int> asked, touched;
    std::function<void(engine::ScrollView&)> onScroll;
};

std::vector<float> uniform(int count) {
    return std::vector<float>(static_cast<std::size_t>(count), kRowHeight);
}

class TableViewTest : public views_test::SceneTest {
  protected:
    void show(Rows& rows) {
        // The table gets plain pointers to rows, which stays a local of the test. The delegate is
        // set before reloadData so that scroll callbacks made during the load reach it too.
        table_ = TableView::create(&rows, kViewSize);
        table_->setPosition(kTableOrigin);
        table_->setDelegate(&rows);
        scene().addChild(table_.get());
        table_->reloadData();
    }

    // Every row that overlaps the view has its cell in place, and no other row has one.
    void expectCellsMatchView(const Rows& rows) {
        // Both values are read back from the table, so the check holds for whatever offset it
        // ended up with, not the one a test asked for.
        float offset = table_->contentOffset().y;
        float height = table_->container()->contentSize().height;
        std::set<int> expected;
        float top = 0;
        for (std::size_t i = 0; i < rows.heights.size(); ++i) {
            float bottomY = height - (top + rows.heights[i]) + offset;  // in the view's space
            float topY = height - top + offset;
            // Strict comparisons leave out a row that merely touches an edge. With 1000 rows at
            // the top, the height is 120000 and the offset -118934: row 8 has topY 1066 - 960 =
            // 106 and counts, row 9 has -14 and does not.
            if (topY > 0 && bottomY < kViewSize.height) expected.insert(static_cast<int>(i));
            top += rows.heights[i];
        }
        std::set<int> shown;
        for (const auto& child : table_->container()->children()) {
            auto* cell = dynamic_cast<TableViewCell*>(child.get());
            ASSERT_NE(cell, nullptr);
            // A set would merge two children with the same index, but cellAtIndex returns a single
            // cell, so the pointer check below would fail for one of them.
            shown.insert(cell->index());
            EXPECT_EQ(cell->position(), table_->cellRect(cell->index()).origin);
            EXPECT_EQ(table_->cellAtIndex(cell->index()), cell);
        }
        EXPECT_EQ(shown, expected) << "at offset " << offset;
        EXPECT_EQ(table_->cellsInUse(), shown.size());
    }

    // Where the top of a row is on screen.
    float screenTopOf(int index) {
        // With y growing upwards, maxY is the row's top edge. The conversion adds the scroll
        // offset and the table's place in the scene.
        engine::Rect r = table_->cellRect(index);
        return table_->container()->convertToWorldSpace({0, r.maxY()}).y;
    }

    Ref<TableView> table_;
};

TEST_F(TableViewTest, RowsFillFromTheTopDown) {
    Rows rows({120, 60, 200, 120, 90});
    show(rows);
    // 70 + 1066 = 1136. The tops of the five rows then follow at 1136, 1016, 956, 756 and 636.
    const float viewTop = kTableOrigin.y + kViewSize.height;
    EXPECT_FLOAT_EQ(screenTopOf(0), viewTop);
    float expectedTop = viewTop;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(screenTopOf(i), expectedTop) << "row " << i;
        ASSERT_NE(table_->cellAtIndex(i), nullptr) << "row " << i;
        EXPECT_EQ(table_->cellAtIndex(i)->contentSize(), Size(700, rows.heights[i]));
        expectedTop -= rows.heights[i];
    }
    EXPECT_EQ(rows.asked, (std::vector<int>{0, 1, 2, 3, 4}));
    // The rows add up to 590, so the offset is 1066 - 590 = 476: positive, which lifts the short
    // content to the top edge.
    EXPECT_EQ(table_->contentOffset().y, kViewSize.height - 590) << "short content sits at the top";
}

TEST_F(TableViewTest, AThousandRowsNeverHoldMoreThanTheViewPlusOne) {
    Rows rows(uniform(1000));
    show(rows);
    EXPECT_FLOAT_EQ(screenTopOf(0), kTableOrigin.y + kViewSize.height);
    expectCellsMatchView(rows);

    std::size_t most = 0;
    // The bound covers cells made as well as cells shown, so a table that created new cells
    // instead of reusing queued ones would fail even with few children. A failed ASSERT leaves
    // only the lambda, not the test.
    auto check = [&] {
        most = std::max(most, table_->container()->childCount());
        ASSERT_LE(table_->container()->childCount(), kMostInView);
        ASSERT_LE(static_cast<std::size_t>(rows.made), kMostInView);
    };
    // Drag down through the list: each drag moves 800 points.
    for (int i = 0; i < 12; ++i) {
        // The finger moves up, which pushes the content up and brings in later rows.
        drag({300, 200}, {300, 1000}, 8);
        check();
        expectCellsMatchView(rows);
    }
    // Jumps of every size, including ones that leave no old row in view.
    const float stops[] = {-60000, -118934 + 55, -45.5f, -3000, -119999, -61.25f, -8000};
    for (float y : stops) {
        table_->setContentOffset({0, y});
        check();
        expectCellsMatchView(rows);
    }
    // The offset -118934 + 55 is one such case: row 0 still shows below the top edge and row 9 has
    // its top 41 points above the bottom edge, so rows 0 to 9 need cells.
    EXPECT_EQ(most, kMostInView) << "offsets with partial rows at both edges show ten rows";
    EXPECT_GT(rows.reused, 100);
    EXPECT_EQ(rows.made + rows.reused, static_cast<int>(rows.asked.size()));
    // No cell gets lost: each one made is either on show or waiting in the queue.
    EXPECT_EQ(table_->cellsInUse() + table_->queuedCells(), static_cast<std::size_t>(rows.made));
}

TEST_F(TableViewTest, AHundredThousandRowsHoldOnlyTheRowsInViewWhereverTheyJump) {
    Rows rows(uniform(100000));
    show(rows);
    // 1066 - 12000000 = -11998934. Whole numbers of this size are still exact in a float, whose
    // limit for that is 2^24 = 16777216, and so is the half point at top / 2 - 0.5.
    const float top = table_->contentOffset().y;
    // The first rows, the last, the middle, one row apart, and back to the top.
    for (float y : {top, 0.0f, top / 2, top / 2 + kRowHeight, top / 2 - 0.5f, -kRowHeight, top}) {
        table_->setContentOffset({0, y});
        expectCellsMatchView(rows);
        ASSERT_LE(static_cast<std::size_t>(rows.made), kMostInView);
    }
    EXPECT_NE(table_->cellAtIndex(0), nullptr);
    // The point is in the container's space, where the last row lies at the bottom and covers y
    // from 0 to 120, wherever the list is scrolled.
    EXPECT_EQ(table_->indexAt({1, 1}), 99999);
}

TEST_F(TableViewTest, CellTouchedOnlyForATapThatDoesNotMove) {
    Rows rows(uniform(100));
    show(rows);
    const float viewTop = kTableOrigin.y + kViewSize.height;
    tap({200, viewTop - 10});
    // 3 * 120 + 60 = 420 points below the top edge is the middle of row 3, which covers 360 to
    // 480.
    tap({200, viewTop - 3 * kRowHeight - 60});
    EXPECT_EQ(rows.touched, (std::vector<int>{0, 3}));

    rows.touched.clear();
    drag({200, 500}, {200, 800});
    EXPECT_TRUE(rows.touched.empty()) << "a drag is not a touch on a cell";

    // Down and up again at the same place after wandering off is a drag too.
    down({200, 500});
    move({200, 560});
    move({200, 500});
    up({200, 500});
    EXPECT_TRUE(rows.touched.empty());

    // After scrolling, the tap finds the row now under the finger.
    table_->setContentOffset({0, kViewSize.height - 100 * kRowHeight + 40 * kRowHeight});
    // The offset above scrolls 40 rows of 120 points past the top edge, so 10 points below it lies
    // row 40 instead of row 0.
    tap({200, viewTop - 10});
    EXPECT_EQ(rows.touched, (std::vector<int>{40}));
}

TEST_F(TableViewTest, AnOwnerClampingTheContainerOnEveryScrollIsObeyed) {
    // The owner reads the container's place on every scroll and keeps the list inside its
    // ends, as a list screen does.
    Rows rows(uniform(80));
    std::vector<float> seen;
    // setContentOffset called in here reports a scroll again and so re-enters the callback. The
    // nested call sees an offset within the ends, corrects nothing and ends the recursion.
    rows.onScroll = [&](engine::ScrollView& view) {
        float y = view.container()->position().y;
        seen.push_back(y);
        float containerHeight = view.container()->contentSize().height;
        float viewHeight = view.viewSize().height;
        if (y > 0) view.setContentOffset({0, 0});
        if (containerHeight - viewHeight < -y)
            view.setContentOffset({0, viewHeight - containerHeight});
    };
    show(rows);
    const float top = kViewSize.height - 80 * kRowHeight;
    ASSERT_EQ(table_->contentOffset().y, top);

    // -8733 lies 199 points beyond the top offset of 1066 - 9600 = -8534, so the second condition
    // fires: 8534 < 8733.
    table_->setContentOffset({0, -123 * 71.f});
    EXPECT_EQ(table_->contentOffset().y, top);
    EXPECT_EQ(seen.back(), top) << "the correction was reported with the corrected offset";
    expectCellsMatchView(rows);

    table_->setContentOffset({0, 500});
    EXPECT_EQ(table_->contentOffset().y, 0);
    expectCellsMatchView(rows);

    // The list is already at offset 0, its other end, so the owner has to undo the drag's upward
    // movement.
    drag({300, 600}, {300, 1000});
    EXPECT_EQ(table_->contentOffset().y, 0);
    expectCellsMatchView(rows);
    // table_ is a fixture member and outlives the locals that the callback captures by reference.
    table_->setDelegate(nullptr);
}

TEST_F(TableViewTest, ReloadGivesEveryCellBackAndShowsTheTop) {
    Rows rows(uniform(50));
    show(rows);
    table_->setContentOffset({0, -2000});
    // Changing the heights alone does nothing to the table; reloadData has to follow before it
    // asks for rows again.
    rows.heights = uniform(3);
    rows.asked.clear();
    table_->reloadData();
    EXPECT_EQ(table_->cellCount(), 3);
    EXPECT_EQ(rows.asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table_->container()->childCount(), 3u);
    EXPECT_FLOAT_EQ(screenTopOf(0), kTableOrigin.y + kViewSize.height);
    // The three rows are served from the cells of the old list, so the total made still matches
    // those in use plus those queued.
    EXPECT_EQ(rows.made, static_cast<int>(table_->cellsInUse() + table_->queuedCells()));

    rows.heights.clear();
    table_->reloadData();
    EXPECT_EQ(table_->container()->childCount(), 0u);
    tap({200, 500});
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, UpdatingARowAsksForItsCellAgain) {
    Rows rows(uniform(30));
    show(rows);
    rows.asked.clear();
    // At the top, rows 0 to 8 are in view, so row 2 has a cell to replace and row 25 has none.
    table_->updateCellAtIndex(2);
    table_->updateCellAtIndex(25);  // out of view: nothing to do
    EXPECT_EQ(rows.asked, (std::vector<int>{2}));
    expectCellsMatchView(rows);
}

}  // namespace
