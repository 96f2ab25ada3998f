#pragma once

#include <string>
#include <vector>

struct sqlite3;

// One poem of a grade, as the poem list and the puzzle read it. Every field is the column's
// text; numbers come as decimal text.
struct PoemTableRow {
    std::string title;
    std::string author;
    std::string t_no;
    std::string content;
    std::string content_more;
    std::string explain;
    std::string explain_more;
    std::string review;
};

// One quiz question; five make a quiz pass.
struct QuestionTableRow {
    std::string question;
    std::string option;
    std::string answer;
    std::string review;
    std::string t_no;
};

// One fill-in item.
struct GgxsTableRow {
    std::string title;
    std::string author;
    std::string question;
    std::string answer;
    std::string content_more;
    std::string explain;
    std::string explain_more;
    std::string review;
};

// The read-only content database: one process-wide connection to the writable copy (or, when
// no copy could be made, to the packaged file), and the three row lists that its queries fill.
// A query first empties its list, so after a failure the list is empty; readers check a list's
// size before they index it. Nothing is ever written.
class DBUtil {
  public:
    // Opens the database file read-only; returns the SQLite result code (also kept in
    // `result`). An open database is closed first.
    static int initDB(const char* path);
    // Opens a database file that nothing changes while it is open (the packaged content
    // itself), read-only, with no locks and no journal file beside it; as initDB otherwise.
    static int initImmutableDB(const std::string& path);
    // Closing when nothing is open does nothing.
    static void closeDB();

    // Grade 1 reads poem_tb, grades 2 to 4 the sckp_tb and poems_tb join of book grade - 1.
    static void getPoemData(int grade);
    static void getQuestionsData();
    // The argument is not used: every call loads the whole table.
    static void getGgxsData(int unused = 0);

    static std::vector<PoemTableRow> m_poemTableData;
    static std::vector<QuestionTableRow> m_questionTableData;
    static std::vector<GgxsTableRow> m_ggxsTableData;

    // The open connection, or null.
    static sqlite3* pDB;
    // Message of the last failed query (owned by SQLite), or null.
    static char* errMsg;
    // Result code of the last open or query.
    static int result;

  private:
    // `name` as SQLite is given it, `path` as the log names it.
    static int open(const std::string& name, int flags, const std::string& path);
    static void runQuery(const std::string& sql, const char* tableName);
};

// Row callback of the queries: `para` is the table name given with the query ("poem_tb",
// "poems_tb", "question_tb" or "ggxs_tb"); the row goes to the matching list, rows of any other
// name are ignored. A NULL or missing column reads as an empty text. Always returns 0.
int loadRecord(void* para, int n_column, char** column_value, char** column_name);
