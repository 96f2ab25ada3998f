/*
 * Turns a catalog into the files the game reads: an SQLite database of boards, quiz questions and
 * fill-ins, and two plist dictionaries for fixed strings and riddles. Each writer makes a small
 * converter object around the optional Traditional and sends its Chinese text through it; with a
 * null Traditional the text comes out unchanged. Board clauses take a longer path, on which the
 * catalog's aligned source characters are looked up by poem and clause and handed to the
 * converter. The database is rebuilt from nothing on each run, filled inside one transaction and
 * compacted after the commit. SQLite errors surface as ContentError carrying the database path.
 */
#include "tools/content/data_files.h"

#include <sqlite3.h>

#include <cstdio>

#include "tools/content/plist_writer.h"
#include "tools/content/text_util.h"

namespace content {

// The row with the null key ends the table: stringsDocument walks until it meets it, so new rows
// go above it.
const FixedText kFixedTexts[] = {
    {"biaodian_ju", "。"},
    {"biaodian_dou", "，"},
    {"biaodian_wen", "？"},
    {"biaodian_tan", "！"},
    // Headings of the tip panel and of the finish dialogs' text.
    // "yw" heads the meaning tip (explain) and the note on the poem (explain_more); "sx" heads
    // the note on its poet (review).
    {"yw", "【题解】"},
    {"zw", "【原文】"},
    {"sx", "【作者】"},
    {"dp", "【解析】"},
    // Start screen: the number of finished poems is drawn into the gap.
    {"zd", "已完成　　首"},
    // Grade selection: followed by "done/total".
    {"wcd", "进度："},
    {nullptr, nullptr},
};

const char* const kPraise[] = {
    "好眼力！这个字找对了。",
    "一字归位，诗意渐明。",
    "妙手偶得，再接再厉！",
    "字字珠玑，渐入佳境。",
    "又近了一步，诗句将成。",
    "读书破万卷，下笔如有神！",
    "熟读唐诗三百首，不会吟诗也会吟。",
    "这一步走得漂亮！",
};
// Computed from the array, so a praise line added above reaches both chat_num and the numbered
// keys without another edit.
const int kPraiseCount = sizeof kPraise / sizeof kPraise[0];

namespace {

// Applies the optional converter, with a different entry point for each kind of text. It keeps a
// pointer and a reference, so the converter and the catalog must outlive it.
class Text {
  public:
    Text(const Traditional* c, const Catalog& catalog) : c_(c), catalog_(catalog) {}
    std::string operator()(const std::string& s) const { return c_ ? c_->text(s) : s; }
    // A line of a poem, from its traditional source where the cross-check aligned it.
    std::string line(const std::string& s, const std::string& where, const Poem* poem = nullptr,
                     size_t clause = 0) const {
        if (!c_) return s;
        // Stays null when no poem is given, when the poem has no aligned source, or when the
        // clause lies past the aligned ones; the converter then gets the line without a source.
        const std::u32string* source = nullptr;
        if (poem) {
            auto it = catalog_.sourceTraditional.find(poem);
            if (it != catalog_.sourceTraditional.end() && clause < it->second.size())
                source = &it->second[clause];
        }
        return c_->line(s, where, source);
    }
    std::string chars(const std::string& s) const { return c_ ? c_->chars(s) : s; }
    // A title or a poet's name: its one-to-many characters are settled as a line's are, or
    // listed.
    std::string name(const std::string& s) const { return c_ ? c_->line(s, "name " + s) : s; }

  private:
    const Traditional* c_;
    const Catalog& catalog_;
};

// Owns one connection to a freshly created file. A failing call throws, so callers have no status
// to check.
class Database {
  public:
    explicit Database(const std::string& path) : path_(path) {
        // An existing file would be opened with its old tables, and CREATE TABLE would then fail.
        // The result is ignored because there is often nothing to delete.
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("cannot create");
    }
    ~Database() { sqlite3_close(db_); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The message belongs to SQLite and has to be copied before it is freed, since fail()
            // does not return.
            std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            fail(why);
        }
    }

    // Builds one placeholder per value, so three columns give "(a,b,c) VALUES (?,?,?)". Table and
    // column names are pasted into the SQL and must be literals from this code; only the values
    // are bound. Columns and values must be equally long, or SQLite refuses the statement.
    // Everything is bound as text, and the INTEGER columns turn "1" into a number by their
    // affinity.
    void insert(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<std::string>& values) {
        std::string sql = "INSERT INTO " + table + " (" + join(columns, ",") + ") VALUES (";
        for (size_t i = 0; i < values.size(); ++i) sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db_));
        // SQLite numbers parameters from 1, hence the offset. SQLITE_TRANSIENT makes it take its
        // own copy of the bytes.
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i) + 1, values[i].c_str(),
                              static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            // Read the error before finalizing: the statement must be released before the throw,
            // and later calls may replace the message.
            std::string why = sqlite3_errmsg(db_);
            sqlite3_finalize(stmt);
            fail(why);
        }
        sqlite3_finalize(stmt);
    }

  private:
    [[noreturn]] void fail(const std::string& why) { throw ContentError(path_, why); }
    std::string path_;
    sqlite3* db_ = nullptr;
};

// A board may begin partway through its poem, while the source is indexed by clause of the whole
// poem. With firstClause 4, the board's second clause (k = 1) looks up source clause 5.
std::vector<std::string> boardLines(const Board& b, const Text& t) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < b.clauses.size(); ++k)
        lines.push_back(
            t.line(b.clauses[k], b.title, b.poem, static_cast<size_t>(b.firstClause) + k));
    return lines;
}

std::string content(const Board& b, const Text& t) {
    return join(boardLines(b, t), "|");
}

// Uses the same converted lines as content(), so the two columns of a row agree in every
// character.
std::string display(const Board& b, const Text& t) {
    return poemText(boardLines(b, t));
}

}  // namespace

void writeDatabase(const Catalog& catalog, const std::string& path,
                   const Traditional* traditional) {
    Text t(traditional, catalog);
    Database db(path);
    // The page size has to be set before the first table exists. Journal and syncing protect a
    // database against interruption, which matters little for a file that is rebuilt from scratch.
    db.exec("PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    // Ids are left out of the inserts, so SQLite numbers the rows of each table from 1 in
    // insertion order. The UNIQUE title of poems_tb makes a second board of the same title in
    // grades 1 to 3 stop the build.
    db.exec(
        "CREATE TABLE poem_tb (id INTEGER PRIMARY KEY, title TEXT NOT NULL, author TEXT NOT NULL,"
        " t_no INTEGER NOT NULL, content TEXT NOT NULL, content_more TEXT NOT NULL,"
        " explain TEXT NOT NULL, explain_more TEXT NOT NULL, review TEXT NOT NULL);"
        "CREATE TABLE sckp_tb (id INTEGER PRIMARY KEY, title TEXT NOT NULL,"
        " book_index INTEGER NOT NULL, content TEXT NOT NULL, explain TEXT NOT NULL);"
        "CREATE TABLE poems_tb (id INTEGER PRIMARY KEY, title TEXT NOT NULL UNIQUE,"
        " author TEXT NOT NULL, content_more TEXT NOT NULL, explain_more TEXT NOT NULL,"
        " review TEXT NOT NULL);"
        "CREATE TABLE question_tb (id INTEGER PRIMARY KEY, question TEXT NOT NULL,"
        " option TEXT NOT NULL, answer TEXT NOT NULL, review TEXT NOT NULL,"
        " t_no INTEGER NOT NULL);"
        "CREATE TABLE ggxs_tb (id INTEGER PRIMARY KEY, title TEXT NOT NULL, author TEXT NOT NULL,"
        " question TEXT NOT NULL, answer TEXT NOT NULL, content_more TEXT NOT NULL,"
        " explain TEXT NOT NULL, explain_more TEXT NOT NULL, review TEXT NOT NULL);");
    db.exec("BEGIN");
    // Rows go in pass order: the game's queries have no ordering clause and read them back in
    // insertion order. poems_tb follows sckp_tb's order, so the join keeps it whichever table
    // the query planner walks first.
    for (const Board& b : catalog.grades[0]) {
        PoemNotes n = notesFor(b, catalog);
        db.insert("poem_tb",
                  {"title", "author", "t_no", "content", "content_more", "explain", "explain_more",
                   "review"},
                  {t.name(b.title), t.name(b.poem->author), "1", content(b, t), display(b, t),
                   t(n.explain), t(n.explainMore), t(n.review)});
    }
    // Each of these boards is split over two tables. Both rows get their title from the same
    // conversion, so the titles match exactly.
    for (int g = 1; g < 4; ++g) {
        for (const Board& b : catalog.grades[static_cast<size_t>(g)]) {
            PoemNotes n = notesFor(b, catalog);
            db.insert("sckp_tb", {"title", "book_index", "content", "explain"},
                      {t.name(b.title), std::to_string(g), content(b, t), t(n.explain)});
            db.insert("poems_tb", {"title", "author", "content_more", "explain_more", "review"},
                      {t.name(b.title), t.name(b.poem->author), display(b, t), t(n.explainMore),
                       t(n.review)});
        }
    }
    for (const QuizRow& q : catalog.quiz) {
        // The place passed with each option is the question's number, found from the element's
        // address: the third row gives 2 + 1, "question 3". This needs q to be a reference into
        // the vector, not a copy.
        std::vector<std::string> options;
        for (const std::string& o : q.options)
            options.push_back(
                t.line(o, "question " + std::to_string(&q - catalog.quiz.data() + 1)));
        db.insert("question_tb", {"question", "option", "answer", "review", "t_no"},
                  {t(q.question), join(options, "|"), std::to_string(q.answer), t(q.review),
                   std::to_string(q.pass)});
    }
    for (const FillinRow& f : catalog.fillin) {
        const Board& b = *f.board;
        PoemNotes n = notesFor(b, catalog);
        std::string answer = t.line(f.answer, "fill-in " + b.title);
        // The first options are the characters of the converted answer, and only the rest come
        // from f.options. With a five-character answer and nine options, indexes 0 to 4 come from
        // the answer and 5 to 8 from the list. The question thus shows the very characters the
        // answer holds.
        std::vector<std::string> options = utf8Chars(answer);
        for (size_t i = options.size(); i < f.options.size(); ++i)
            options.push_back(t.chars(f.options[i]));
        std::string question;
        // The order holds indexes, not characters, so it survives conversion: 2,0,1 writes options
        // 2, 0 and 1. Each index must be below the number of options.
        for (int index : f.order) question += options[static_cast<size_t>(index)];
        db.insert("ggxs_tb",
                  {"title", "author", "question", "answer", "content_more", "explain",
                   "explain_more", "review"},
                  {t.name(b.title), t.name(b.poem->author), question, answer, display(b, t),
                   t(f.explain), t(n.explainMore), t(n.review)});
    }
    db.exec("COMMIT");
    // VACUUM cannot run inside a transaction, so it follows the commit.
    db.exec("VACUUM");
}

std::string stringsDocument(const Catalog& catalog, const Traditional* traditional) {
    Text t(traditional, catalog);
    PlistDict d;
    for (const FixedText* f = kFixedTexts; f->key; ++f) d.setString(f->key, t(f->text));
    d.setString("chat_num", std::to_string(kPraiseCount));
    for (int i = 0; i < kPraiseCount; ++i) d.setString("chat" + std::to_string(i), t(kPraise[i]));
    d.setString("confuse_str", t.chars(catalog.confuseChars));
    return d.document();
}

// The key scheme changes after pass 62 and its numbering restarts: pass 62 writes wen62_answer1,
// pass 63 writes answer1, qu1_item1 and explain_id1. The place given to the converter keeps the
// running pass number. Each riddle must have at least three clues.
std::string riddlesDocument(const Catalog& catalog, const Traditional* traditional) {
    Text t(traditional, catalog);
    PlistDict d;
    for (size_t i = 0; i < catalog.riddles.size(); ++i) {
        const Riddle& r = catalog.riddles[i];
        int pass = static_cast<int>(i) + 1;
        std::string answer = t.line(r.answer, "riddle " + std::to_string(pass));
        if (pass <= 62) {
            std::string p = "wen" + std::to_string(pass);
            d.setString(p + "_answer1", answer);
            for (int k = 0; k < 3; ++k)
                d.setString(p + "_item" + std::to_string(k + 1),
                            t(r.clues[static_cast<size_t>(k)]));
            d.setString(p + "_explain1", t(r.explain));
        } else {
            std::string n = std::to_string(pass - 62);
            d.setString("answer" + n, answer);
            for (int k = 0; k < 3; ++k)
                d.setString("qu" + n + "_item" + std::to_string(k + 1),
                            t(r.clues[static_cast<size_t>(k)]));
            d.setString("explain_id" + n, t(r.explain));
        }
    }
    return d.document();
}

}  // namespace content
