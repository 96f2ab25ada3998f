/*
 * Loads poems, quiz questions and fill-in rows from a SQLite file into static vectors. The
 * connection, the last result code and the error text are static too, so every caller shares them.
 * A database must be opened first; each get function then clears its vector and calls runQuery,
 * and SQLite hands every row to loadRecord, which picks the vector by table name. Without an open
 * database the vector stays empty.
 */
#include "game/data/db_util.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/store/sqlite_uri.h"

std::vector<PoemTableRow> DBUtil::m_poemTableData;
std::vector<QuestionTableRow> DBUtil::m_questionTableData;
std::vector<GgxsTableRow> DBUtil::m_ggxsTableData;
sqlite3* DBUtil::pDB = nullptr;
char* DBUtil::errMsg = nullptr;
int DBUtil::result = SQLITE_OK;

namespace {

constexpr const char* kComponent = "content";

// Column i of a row, with a NULL value or a short row read as an empty text.
std::string column(int count, char** values, int i) {
    if (i >= count || values == nullptr || values[i] == nullptr) return {};
    return values[i];
}

void clearErrMsg() {
    // sqlite3_exec allocates the message, so it must go back through sqlite3_free, which accepts
    // null. It stays readable until the next query.
    sqlite3_free(DBUtil::errMsg);
    DBUtil::errMsg = nullptr;
}

}  // namespace

// `name` is what SQLite opens and may be a URI; `path` serves only the log line. Any earlier
// connection is closed first, so at most one is held.
int DBUtil::open(const std::string& name, int flags, const std::string& path) {
    closeDB();
    result = sqlite3_open_v2(name.c_str(), &pDB, flags, nullptr);
    if (result != SQLITE_OK) {
        engine::log::error(kComponent, "cannot open the content database " + path + ": " +
                                           (pDB ? sqlite3_errmsg(pDB) : "out of memory"));
        // SQLite can return a handle even when opening fails. It holds the error text, so it is
        // closed only after logging, and the null lets runQuery see that no database is open.
        sqlite3_close(pDB);
        pDB = nullptr;
    }
    return result;
}

int DBUtil::initDB(const char* path) {
    // The game only reads its content; a read-only open also refuses to create an empty file
    // where the copy should be.
    return open(path, SQLITE_OPEN_READONLY, path);
}

int DBUtil::initImmutableDB(const std::string& path) {
    // Opened immutable, the file needs no journal or lock beside it: a folder that cannot be
    // written is no obstacle.
    return open(engine::immutableSqliteUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path);
}

void DBUtil::closeDB() {
    if (!pDB) return;
    sqlite3_close(pDB);
    pDB = nullptr;
}

void DBUtil::runQuery(const std::string& sql, const char* tableName) {
    clearErrMsg();
    if (!pDB) {
        result = SQLITE_MISUSE;
        engine::log::warnOnce(kComponent, "<no database>",
                              "no content database is open; the poem, quiz and fill-in lists "
                              "stay empty");
        return;
    }
    // loadRecord runs within this call, so the vector is filled on return and `tableName` need not
    // live longer. Rows delivered before a failure stay in the vector.
    result = sqlite3_exec(pDB, sql.c_str(), loadRecord, const_cast<char*>(tableName), &errMsg);
    if (result != SQLITE_OK) {
        engine::log::warn(kComponent, std::string("query on ") + tableName +
                                          " failed: " + (errMsg ? errMsg : "unknown error"));
    }
}

void DBUtil::getPoemData(int grade) {
    m_poemTableData.clear();
    // Both branches select the same eight fields in the same order, because loadRecord fills a
    // poem row by position.
    if (grade < 2) {
        runQuery(
            "select title,author,t_no,content,content_more,explain,explain_more,review "
            "from poem_tb where t_no=" +
                std::to_string(grade),
            "poem_tb");
    } else {
        // From grade 2 on, the book index is one less than the grade, so grade 4 reads book 3. The
        // join is by title: a title lacking in either table is left out, and one listed twice in
        // poems_tb gives two rows.
        runQuery(
            "select sckp_tb.title, poems_tb.author, sckp_tb.book_index, sckp_tb.content, "
            "poems_tb.content_more, sckp_tb.explain, poems_tb.explain_more, poems_tb.review "
            "from sckp_tb, poems_tb where sckp_tb.title = poems_tb.title and "
            "sckp_tb.book_index = " +
                std::to_string(grade - 1),
            "poems_tb");
    }
}

void DBUtil::getQuestionsData() {
    m_questionTableData.clear();
    runQuery("select question,option,answer,review,t_no from question_tb ", "question_tb");
}

// The argument is ignored; the whole table is loaded for any value.
void DBUtil::getGgxsData(int) {
    m_ggxsTableData.clear();
    runQuery(
        "select title,author,question,answer,content_more,explain,explain_more,review from "
        "ggxs_tb",
        "ggxs_tb");
}

// SQLite calls this once per row, with `para` being the table name given to runQuery. Changing a
// query's column order means changing the row type's field order as well.
int loadRecord(void* para, int n_column, char** column_value, char** /*column_name*/) {
    const char* table = static_cast<const char*>(para);
    if (table == nullptr) return 0;
    auto col = [&](int i) { return column(n_column, column_value, i); };
    if (std::strcmp(table, "poems_tb") == 0 || std::strcmp(table, "poem_tb") == 0) {
        DBUtil::m_poemTableData.push_back(
            {col(0), col(1), col(2), col(3), col(4), col(5), col(6), col(7)});
    } else if (std::strcmp(table, "question_tb") == 0) {
        DBUtil::m_questionTableData.push_back({col(0), col(1), col(2), col(3), col(4)});
    } else if (std::strcmp(table, "ggxs_tb") == 0) {
        DBUtil::m_ggxsTableData.push_back(
            {col(0), col(1), col(2), col(3), col(4), col(5), col(6), col(7)});
    }
    // A nonzero return would make sqlite3_exec stop with SQLITE_ABORT, so rows of an unknown table
    // are skipped without ending the query.
    return 0;
}
