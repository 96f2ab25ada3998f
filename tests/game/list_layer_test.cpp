// The poem list of a grade: row states, starting a pass, scrolling and the way back.
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/type_name.h"
#include "engine/scene/table_view.h"
#include "game/screens/list_layer.h"
#include "poem_test_support.h"
#include "tests/support/case_names.h"

namespace poem_test {
namespace {

// Each test writes its own small content database, sets the progress in g_userData and then calls
// show(). The order matters, because the list takes its rows, titles and opening place from both.
class ListLayerTest : public PoemTest {
  protected:
    void TearDown() override {
        // The database is closed before its file is removed below.
        DBUtil::closeDB();
        PoemTest::TearDown();
        // Keeps the removal from throwing when a test created no file.
        std::error_code ec;
        std::filesystem::remove(dbPath_, ec);
    }

    // A content database with `count` grade 1 poems titled "poem N", or by `titles` first.
    void content(int count, const std::vector<std::string>& titles = {}) {
        // The process id in the name keeps test processes that run side by side from sharing one
        // file.
        dbPath_ = (std::filesystem::temp_directory_path() /
                   ("poemgrid-list-" + std::to_string(::getpid()) + ".db"))
                      .string();
        // A file left from an earlier run would already hold the table, and creating it again
        // would fail.
        std::filesystem::remove(dbPath_);
        std::string sql =
            "create table poem_tb (title text, author text, t_no integer, content text, "
            "content_more text, explain text, explain_more text, review text);";
        for (int i = 1; i <= count; ++i) {
            // Given titles fill the first rows and the rest are numbered: with four titles, row 5
            // is "poem 5".
            const std::string name = i <= static_cast<int>(titles.size())
                                         ? titles[static_cast<std::size_t>(i - 1)]
                                         : "poem " + std::to_string(i);
            // The title goes into the statement as it is, so it must not contain a single quote.
            sql += "insert into poem_tb values ('" + name +
                   "', 'a', 1, '床前明月光，|疑是地上霜。', 'c', 'e', 'em', 'r');";
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The writing connection is closed before DBUtil opens the same file.
        sqlite3_close(db);
        ASSERT_EQ(DBUtil::initDB(dbPath_.c_str()), SQLITE_OK);
    }

    ListLayer* show(int grade) {
        auto layer = ListLayer::create(grade);
        auto next = engine::Scene::create();
        next->addChild(layer);
        engine::Director::get().replaceScene(next);
        // One frame lets the director put the new scene in place.
        run().frame();
        // The pointer is borrowed: the scene owns the layer, so it is good until that scene is
        // replaced.
        return layer.get();
    }

    // Null for a row that has no cell at the present scroll position.
    static engine::TableViewCell* row(ListLayer* list, int i) {
        return list->table->cellAtIndex(i);
    }
    // The title label of a row (the label at x 120).
    static engine::Label* title(engine::TableViewCell* cell) {
        // The row number is a label too, so the x position tells the title apart. Null when there
        // is no such label.
        for (const auto& child : cell->children()) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            if (label && label->positionX() == 120) return label;
        }
        return nullptr;
    }
    static std::string background(engine::TableViewCell* cell) {
        auto* bg = dynamic_cast<engine::Sprite*>(cell->getChildByTag(ListLayer::kRowBackgroundTag));
        return bg ? bg->imageName() : "";
    }
    // The rectangle is in the container's coordinates, which move with scrolling, so take the
    // point after the list has reached its place.
    static engine::Vec2 rowCentre(ListLayer* list, int i) {
        const engine::Rect r = list->table->cellRect(i);
        return list->table->container()->convertToWorldSpace({r.midX(), r.midY()});
    }
    // The offset that shows the top of the list.
    static float topOffset(ListLayer* list) {
        // Negative while the content is taller than the view; offset 0 shows the end of the list.
        return list->table->viewSize().height - list->table->container()->contentSize().height;
    }
    static bool running(const std::string& className) {
        return !findAll(scene(), [&](engine::Node* n) {
                    return engine::plainClassName(typeid(*n)) == className;
                }).empty();
    }

    std::string dbPath_;
};

TEST_F(ListLayerTest, FirstRunHasOneCurrentRowAndTheRestLocked) {
    content(80);
    ListLayer* list = show(1);
    EXPECT_EQ(list->table->cellCount(), 80);
    EXPECT_EQ(list->table->viewSize(), (engine::Size{1080, 1066}));
    EXPECT_EQ(list->table->position(), engine::Vec2(10, 70));
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, topOffset(list));

    engine::TableViewCell* current = row(list, 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(background(current), "item_bg.png");
    ASSERT_NE(title(current), nullptr);
    // The row to be played next shows twelve spaces and a question mark in place of its title, so
    // the poem is not given away.
    EXPECT_EQ(title(current)->string(), "            ?");
    EXPECT_TRUE(title(current)->isVisible());
    EXPECT_EQ(title(current)->anchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(title(current)->fontSize(), 33);
    EXPECT_EQ(title(current)->color(), engine::colors::black);
    EXPECT_NE(labelWithText(current, "1. "), nullptr);
    EXPECT_EQ(spritesNamed(current, "star0.png").size(), 1u);

    // A locked row already holds its real title but keeps it invisible; its number can still be
    // read.
    for (int i = 1; i < 8; ++i) {
        engine::TableViewCell* locked = row(list, i);
        ASSERT_NE(locked, nullptr) << i;
        EXPECT_EQ(background(locked), "item_bg_dis.png");
        EXPECT_FALSE(title(locked)->isVisible());
        EXPECT_EQ(title(locked)->string(), "poem " + std::to_string(i + 1));
        EXPECT_NE(labelWithText(locked, std::to_string(i + 1) + ". "), nullptr);
    }
    // The grade's music plays on the list.
    bool music = false;
    for (const auto& e : engine::audio().takeEvents()) {
        if (e.op == "music" && e.file == "bg.mp3") music = true;
    }
    EXPECT_TRUE(music);
    EXPECT_EQ(spritesNamed(list, "bigTitle1.png").size(), 1u);
}

// The longest shipped titles have 13 and 14 characters; at size 33 the row has room for 12
// before its stars.
TEST_F(ListLayerTest, ALongTitleIsSetSmallerToEndBeforeTheStars) {
    const std::vector<std::string> titles = {"登柳州城楼寄漳汀封连四州刺史",
                                             "奉和中书舍人贾至早朝大明宫",
                                             "和贾至舍人早朝大明宫之作", "静夜思"};
    content(80, titles);
    // stages[0] is grade 1. With 5 enabled, rows 0 to 3 count as finished and show their titles,
    // and row 4 is the current one.
    g_userData.stages[0].enableQuestionNum = 5;
    for (int i = 0; i < 4; ++i)
        g_userData.stages[0].questions[static_cast<std::size_t>(i)].starNum = 3;
    ListLayer* list = show(1);
    // The titles have 14, 13, 12 and 3 characters, so the first two must shrink and the other two
    // keep size 33.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(titles[static_cast<std::size_t>(i)]);
        engine::TableViewCell* cell = row(list, i);
        ASSERT_NE(cell, nullptr);
        engine::Label* label = title(cell);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(label->position(), engine::Vec2(120, 42));
        const auto stars = spritesNamed(cell, "star3.png");
        ASSERT_EQ(stars.size(), 1u);
        // The title's right edge must end at least 4 points before the star picture.
        EXPECT_LE(label->boundingBox().maxX(), stars[0]->boundingBox().minX() - 4);
        // Twelve characters and fewer keep the size; the longest is still readable.
        if (i >= 2) {
            EXPECT_EQ(label->fontSize(), 33);
        } else {
            EXPECT_LT(label->fontSize(), 33);
            EXPECT_GE(label->fontSize(), 26);
        }
    }
}

TEST_F(ListLayerTest, PlayedRowsShowTitleAndStars) {
    content(80);
    // Rows 0 to 2 are finished, row 3 is current and the rows from 4 on are locked.
    g_userData.stages[0].enableQuestionNum = 4;
    g_userData.stages[0].questions[0].starNum = 3;
    g_userData.stages[0].questions[1].starNum = 1;
    g_userData.stages[0].questions[5].starNum = 2;  // a locked row shows none
    ListLayer* list = show(1);
    EXPECT_EQ(title(row(list, 0))->string(), "poem 1");
    EXPECT_TRUE(title(row(list, 0))->isVisible());
    EXPECT_EQ(spritesNamed(row(list, 0), "star3.png").size(), 1u);
    EXPECT_EQ(spritesNamed(row(list, 1), "star1.png").size(), 1u);
    // A finished row without a stored star count shows the empty star picture.
    EXPECT_EQ(spritesNamed(row(list, 2), "star0.png").size(), 1u);
    EXPECT_EQ(title(row(list, 3))->string(), "            ?");
    EXPECT_EQ(background(row(list, 4)), "item_bg_dis.png");
    // The two stars stored for this row are ignored because it is locked.
    EXPECT_EQ(spritesNamed(row(list, 5), "star0.png").size(), 1u);
    EXPECT_EQ(spritesNamed(row(list, 5), "star0.png")[0]->position(), engine::Vec2(600, 60));
}

TEST_F(ListLayerTest, LockedRowsAreSilentAndPlayableOnesStartTheirPass) {
    content(80);
    g_userData.stages[0].enableQuestionNum = 3;
    ListLayer* list = show(1);
    // Drops the sounds made so far, so the next check sees those of the tap alone.
    effects();
    tap(rowCentre(list, 3));
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(running("ListLayer"));

    // Cleared first, so a value found after the tap proves that the tap started a pass.
    g_mainlayer = nullptr;
    tap(rowCentre(list, 2));  // the current row
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    // The pass is not there at once after the tap; a few frames have to run first.
    run().frames(3);
    ASSERT_NE(g_mainlayer, nullptr);
    EXPECT_EQ(g_mainlayer->grade, 1);
    // Row index 2 is pass 3, since passes count from 1.
    EXPECT_EQ(g_mainlayer->passNum, 3);
    EXPECT_EQ(g_mainlayer->shici.title, "poem 3");
}

TEST_F(ListLayerTest, EveryPoemFinishedLeavesNoHiddenTitle) {
    content(80);
    // One past the last poem, so no row is current and none shows the question mark.
    g_userData.stages[0].enableQuestionNum = 81;
    ListLayer* list = show(1);
    // The list shows its end, where the player is.
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, 0);
    for (int i = 70; i < 80; ++i) {
        engine::TableViewCell* cell = row(list, i);
        // Rows out of view have no cell. The check on row 79 after the loop makes sure that at
        // least the last row was there to look at.
        if (!cell) continue;
        EXPECT_EQ(background(cell), "item_bg.png");
        EXPECT_EQ(title(cell)->string(), "poem " + std::to_string(i + 1));
    }
    EXPECT_NE(row(list, 79), nullptr);
}

TEST_F(ListLayerTest, RowsBeyondTheContentHaveEmptyTitles) {
    content(70);
    g_userData.stages[0].enableQuestionNum = 81;
    ListLayer* list = show(1);
    // The database holds 70 poems, yet row 75 exists: the number of rows does not follow the
    // content.
    ASSERT_NE(row(list, 75), nullptr);
    EXPECT_EQ(title(row(list, 75))->string(), "");
    // The list opened at its end, offset 0. Moving it by 123 * 9 = 1107 points brings row 69, the
    // last with a poem, into view.
    list->table->setContentOffset({0, -123 * 9});
    ASSERT_NE(row(list, 69), nullptr);
    EXPECT_EQ(title(row(list, 69))->string(), "poem 70");
}

struct ScrollCase {
    // The stored enableQuestionNum, which may be one more than the number of poems.
    int enabled;
    float expected;  // NaN: the top of the list
};

class ListScrollTest : public ListLayerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ListScrollTest, OpensWhereThePlayerIs) {
    content(80);
    g_userData.stages[0].enableQuestionNum = GetParam().enabled;
    ListLayer* list = show(1);
    // NaN equals nothing, itself included, so it needs isnan. The top offset can be worked out
    // only once the list exists.
    const float want = std::isnan(GetParam().expected) ? topOffset(list) : GetParam().expected;
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, want);
    // Whatever the offset, the player's own row must have a cell; 81 is cut to 80 and so means row
    // 79.
    EXPECT_NE(row(list, std::min(GetParam().enabled, 80) - 1), nullptr);
}

// For 40 the offset is -123 * 39 = -4797, and for 79 the same sum gives 0, the end of the list.
INSTANTIATE_TEST_SUITE_P(Places, ListScrollTest,
                         ::testing::Values(ScrollCase{1, NAN}, ScrollCase{7, NAN},
                                           // 123 * (80 - 1 - 40); the step is 123, not 120
                                           ScrollCase{40, -4797}, ScrollCase{79, 0},
                                           // beyond the last poem: clamped to it
                                           ScrollCase{81, 0},
                                           // too early for the jump to land past the top
                                           ScrollCase{8, NAN}),
                         [](const auto& info) {
                             return test_support::caseName("poem", info.param.enabled);
                         });

TEST_F(ListLayerTest, DraggingStopsAtBothEnds) {
    content(80);
    ListLayer* list = show(1);
    const float top = topOffset(list);
    run().drag({360, 600}, {360, 300}, 0.3);  // pulling the top down
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, top);
    g_userData.stages[0].enableQuestionNum = 81;
    // The opening place is chosen when the list is built, so the new progress needs a new list.
    list = show(1);
    run().drag({360, 300}, {360, 700}, 0.3);  // pushing the end up
    EXPECT_FLOAT_EQ(list->table->contentOffset().y, 0);
    // In between the list follows the finger.
    list->showCellOfIndex(40);
    run().drag({360, 300}, {360, 500}, 0.3);
    // Index 40 starts at -4797. Moving the finger 200 points up raises the offset, which still
    // stays short of the end at 0.
    EXPECT_GT(list->table->contentOffset().y, -4797);
    EXPECT_LT(list->table->contentOffset().y, 0);
}

TEST_F(ListLayerTest, UpButtonAndBackKeyReturnToTheGrades) {
    content(10);
    show(1);
    effects();
    tap({60, 1209});
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    // Long enough for the change of scene to finish, so the old list is gone when it is looked
    // for.
    wait(0.6);
    EXPECT_TRUE(running("SelectPassLayer"));
    EXPECT_FALSE(running("ListLayer"));

    // The content has no poems for grade 2, and the list opens and closes all the same.
    show(2);
    run().keyBack();
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    wait(0.6);
    EXPECT_TRUE(running("SelectPassLayer"));
}

TEST_F(ListLayerTest, BackFromAPassReturnsToTheListWithoutSaving) {
    content(10);
    g_userData.stages[0].enableQuestionNum = 2;
    show(1);
    startSettledPass(1, 2);
    // Read after the pass has started, so the comparison covers leaving it and nothing earlier.
    const int score = g_userData.allScore;
    effects();
    tap({100, 915});  // the back item of the control row
    EXPECT_EQ(count(effects(), "btn_click.mp3"), 1);
    wait(0.6);
    EXPECT_TRUE(running("ListLayer"));
    EXPECT_EQ(g_userData.allScore, score);
    // The key is made of grade 1 and pass 2; its absence shows that no result was stored.
    EXPECT_FALSE(engine::settings().has("1_2_StarNum"));
    // The Back key does the same.
    startSettledPass(1, 2);
    run().keyBack();
    wait(0.6);
    EXPECT_TRUE(running("ListLayer"));
}

}  // namespace
}  // namespace poem_test
