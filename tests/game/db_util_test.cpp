/*
 * Runs the game's content reader on a small database that is set up anew for each fixture test.
 * DBUtil keeps its connection, last result and row lists in static members, so the fixture opens
 * the database before a test and closes it afterwards, and a test first calls a loader and then
 * looks at the list it filled. The last test needs no database and hands rows straight to the row
 * callback.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/data/db_util.h"
#include "tests/game/mini_content.h"

namespace {

class DBUtilTest : public ::testing::Test {
  protected:
    // A failed open is fatal here, so the test body is skipped and nothing is read without a
    // database.
    void SetUp() override { ASSERT_EQ(DBUtil::initDB(content.file("mesk").c_str()), SQLITE_OK); }
    void TearDown() override { DBUtil::closeDB(); }

    // Titles in list order, so comparing them checks the order of the rows too.
    static std::vector<std::string> poemTitles() {
        std::vector<std::string> titles;
        for (const PoemTableRow& row : DBUtil::m_poemTableData) titles.push_back(row.title);
        return titles;
    }

    game_test::MiniContent content;
};

TEST_F(DBUtilTest, GradeOneReadsPoemTableRowsOfTNoOne) {
    DBUtil::getPoemData(1);
    EXPECT_EQ(poemTitles(), game_test::MiniContent::gradeOneTitles());
    const PoemTableRow& first = DBUtil::m_poemTableData.at(0);
    EXPECT_EQ(first.author, "李白");
    EXPECT_EQ(first.t_no, "1");
    EXPECT_EQ(first.content, "床前明月光，|疑是地上霜。");
    EXPECT_EQ(first.content_more, "cm1");
    EXPECT_EQ(first.explain, "ex1");
    EXPECT_EQ(first.explain_more, "em1");
    EXPECT_EQ(first.review, "rv1");
}

TEST_F(DBUtilTest, LaterGradesReadTheJoinOfTheirBookAndDropTitlesWithoutPoemRow) {
    DBUtil::getPoemData(2);
    EXPECT_EQ(poemTitles(), game_test::MiniContent::gradeTwoTitles());
    const PoemTableRow& first = DBUtil::m_poemTableData.at(0);
    EXPECT_EQ(first.author, "王之涣");
    // t_no is not the grade asked for: this row of grade 2 carries 1, and the one of grade 3 below
    // carries 2.
    EXPECT_EQ(first.t_no, "1");
    EXPECT_EQ(first.explain, "ex3");
    EXPECT_EQ(first.explain_more, "em3");

    // A second load keeps only its own grade.
    DBUtil::getPoemData(3);
    EXPECT_EQ(poemTitles(), std::vector<std::string>{"江雪"});
    EXPECT_EQ(DBUtil::m_poemTableData.at(0).t_no, "2");
    // A grade without rows must empty the list, not leave the poem of grade 3 in it.
    DBUtil::getPoemData(4);
    EXPECT_TRUE(DBUtil::m_poemTableData.empty());
}

TEST_F(DBUtilTest, NullColumnReadsAsEmptyText) {
    DBUtil::getPoemData(1);
    ASSERT_EQ(DBUtil::m_poemTableData.size(), 2u);
    EXPECT_EQ(DBUtil::m_poemTableData[1].explain_more, "");
    EXPECT_EQ(DBUtil::m_poemTableData[1].review, "rv2");
}

TEST_F(DBUtilTest, QuestionsAndFillInItemsLoadWholeTables) {
    DBUtil::getQuestionsData();
    ASSERT_EQ(DBUtil::m_questionTableData.size(), 2u);
    const QuestionTableRow& q = DBUtil::m_questionTableData[1];
    EXPECT_EQ(q.question, "春晓的作者？");
    EXPECT_EQ(q.option, "李白|孟浩然|王维");
    EXPECT_EQ(q.answer, "2");
    EXPECT_EQ(q.review, "q2");
    EXPECT_EQ(q.t_no, "1");
    // Loading again replaces the rows; had they been appended, there would be 4.
    DBUtil::getQuestionsData();
    EXPECT_EQ(DBUtil::m_questionTableData.size(), 2u);

    // The argument makes no difference: zero, a positive and a negative number each give the same
    // single row.
    for (int argument : {0, 7, -1}) {
        DBUtil::getGgxsData(argument);
        ASSERT_EQ(DBUtil::m_ggxsTableData.size(), 1u) << argument;
        const GgxsTableRow& g = DBUtil::m_ggxsTableData[0];
        // Four columns are compared at once by joining them in this order.
        EXPECT_EQ(g.title + g.author + g.question + g.answer, "静夜思李白床前明月光疑是地上霜");
        EXPECT_EQ(g.content_more + g.explain + g.explain_more + g.review, "ceemr");
    }
}

TEST_F(DBUtilTest, FailedQueriesLeaveEmptyListsAndKeepTheError) {
    // The list is filled first, so the empty one after the failed query cannot be one that never
    // held rows.
    DBUtil::getPoemData(1);
    ASSERT_FALSE(DBUtil::m_poemTableData.empty());
    DBUtil::closeDB();
    ASSERT_EQ(DBUtil::initDB(content.file("mesk").c_str()), SQLITE_OK);
    content.execOnDatabase("drop table poem_tb");
    DBUtil::getPoemData(1);
    EXPECT_TRUE(DBUtil::m_poemTableData.empty());
    // The failure stays readable after the call, in the static result and message; the message
    // names the table that was dropped.
    EXPECT_NE(DBUtil::result, SQLITE_OK);
    ASSERT_NE(DBUtil::errMsg, nullptr);
    EXPECT_NE(std::string(DBUtil::errMsg).find("poem_tb"), std::string::npos);

    // With nothing open every list comes back empty; closing twice is harmless.
    DBUtil::closeDB();
    DBUtil::closeDB();
    DBUtil::getQuestionsData();
    EXPECT_TRUE(DBUtil::m_questionTableData.empty());
}

TEST_F(DBUtilTest, OpeningNeverCreatesOrWritesAFile) {
    DBUtil::closeDB();
    EXPECT_NE(DBUtil::initDB(content.file("absent.db").c_str()), SQLITE_OK);
    EXPECT_EQ(DBUtil::pDB, nullptr);
    // The failed open must not have left an empty database file behind.
    EXPECT_TRUE(content.read("absent.db").empty());

    ASSERT_EQ(DBUtil::initDB(content.file("mesk").c_str()), SQLITE_OK);
    // The connection opened well, yet a write through it is refused: it is read-only.
    EXPECT_NE(sqlite3_exec(DBUtil::pDB, "delete from poem_tb", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// The packaged file opened in place: read-only, and found whatever its path holds, also the
// characters that mean something in an SQLite URI ("?" starts its parameters, "#" ends them).
TEST_F(DBUtilTest, ThePackagedFileOpensInPlaceWhateverItsName) {
    DBUtil::closeDB();
    // Each name becomes a folder holding a copy of the database. Taken as part of a URI without
    // escaping, "?mode=rwc" would ask for a writable open, "#part" would cut the path short, and
    // "%3F" would turn into a question mark.
    for (const std::string name : {"plain", "with ?mode=rwc", "with #part", "with %3F and %"}) {
        content.write(name + "/mesk", content.read("mesk"));
        ASSERT_EQ(DBUtil::initImmutableDB(content.file(name + "/mesk")), SQLITE_OK) << name;
        DBUtil::getPoemData(1);
        EXPECT_EQ(poemTitles(), game_test::MiniContent::gradeOneTitles()) << name;
        EXPECT_NE(sqlite3_exec(DBUtil::pDB, "delete from poem_tb", nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << name;
        DBUtil::closeDB();
    }
    EXPECT_NE(DBUtil::initImmutableDB(content.file("absent/mesk")), SQLITE_OK);
    EXPECT_EQ(DBUtil::pDB, nullptr);
}

// Calls the sqlite3_exec callback directly, with the table name as its user pointer. The lists are
// static and may hold rows of earlier tests, so they are emptied first.
TEST(LoadRecordTest, RowsGoToTheListOfTheirTableName) {
    DBUtil::m_poemTableData.clear();
    DBUtil::m_questionTableData.clear();
    DBUtil::m_ggxsTableData.clear();
    const char* values[] = {"t", "a", "1", "c"};
    char** row = const_cast<char**>(values);
    char poems[] = "poems_tb", poem[] = "poem_tb", question[] = "question_tb", other[] = "x_tb";
    // Both spellings, poems_tb and poem_tb, feed the poem list, which is why it holds 2 rows
    // below. An unknown table adds no row but still returns 0, since any other result would make
    // SQLite abort the query.
    EXPECT_EQ(loadRecord(poems, 4, row, nullptr), 0);
    EXPECT_EQ(loadRecord(poem, 4, row, nullptr), 0);
    EXPECT_EQ(loadRecord(question, 4, row, nullptr), 0);
    EXPECT_EQ(loadRecord(other, 4, row, nullptr), 0);
    ASSERT_EQ(DBUtil::m_poemTableData.size(), 2u);
    // Columns the row does not have read as empty.
    EXPECT_EQ(DBUtil::m_poemTableData[0].content, "c");
    EXPECT_EQ(DBUtil::m_poemTableData[0].review, "");
    ASSERT_EQ(DBUtil::m_questionTableData.size(), 1u);
    // The row has 4 columns and t_no of a question lies beyond them, unlike t_no of a poem, which
    // is the third.
    EXPECT_EQ(DBUtil::m_questionTableData[0].t_no, "");
    EXPECT_TRUE(DBUtil::m_ggxsTableData.empty());
}

}  // namespace
