// The reviewed lists: a misprint, a misspelt poet or an old title that the correction list mends,
// and a wrong form of OpenCC's that the simplified phrase table mends, must not come back into
// the simplified content.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>

#include "tools/content/corrections.h"
#include "tools/content/phrase_table.h"
#include "tools/content/text_util.h"
#include "tools/lint/checks.h"

namespace lint {
namespace {

// Searches the shipped simplified text for forms that the reviewed lists have already mended, and
// for riddles whose answer does not point to one poem. Database rows and the riddle file's strings
// are first turned into labelled texts; the checks then look for listed strings in them and send
// what they find to the report. Most matching is by plain substring, narrowed by poem or poet
// where a misprint is wrong only in its own poem. Each check opens the database for itself,
// read-only, and keeps nothing afterwards, so the checks may run in any order.
struct Text {
    // For riddles the words "riddle key " are more than a label: riddlesByAnswer cuts them off to
    // get the key back and checkRiddleTitles tests for them, so they must change together with
    // riddleTexts.
    std::string where;  // "poem_tb 《title》", "riddle key answer12" …
    std::string title;
    // Database rows lose their "|" and line breaks here, so a phrase that runs over the end of a
    // board line is still found.
    std::string text;                 // the pieces run together
    std::vector<std::string> pieces;  // the columns, the options, the board lines
};

// Counts a title as present when it is the row's own title, stands quoted as 《title》, or fills a
// whole piece, such as one quiz option. A bare match inside a sentence does not count, because a
// short title may also be ordinary words.
bool hasTitle(const Text& t, const std::string& title) {
    if (t.title == title || t.text.find("《" + title + "》") != std::string::npos) return true;
    for (const std::string& p : t.pieces)
        if (p == title) return true;
    return false;
}

// Gathers one Text per row for checkCorrections. If the database does not open, the list comes
// back empty.
std::vector<Text> databaseTexts(const std::string& path, Report& report) {
    std::vector<Text> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, so it is closed here too; closing
        // a null handle does nothing.
        sqlite3_close(db);
        return out;  // the database check reports it
    }
    struct Query {
        const char* sql;
        const char* what;
    };
    // Each query must return two columns, the title and the text to search, since the callback
    // takes no other shape. The columns are joined with "|", the separator the board lines use, so
    // one split yields columns and lines alike. In SQL a NULL in a join makes the whole value
    // NULL, and such a row is passed over.
    const Query queries[] = {
        {"select title, author || '|' || content || '|' || content_more from poem_tb", "poem_tb"},
        {"select title, content from sckp_tb", "sckp_tb"},
        {"select title, author || '|' || content_more from poems_tb", "poems_tb"},
        {"select '', question || '|' || option || '|' || review from question_tb", "question_tb"},
        {"select title, author || '|' || answer || '|' || content_more from ggxs_tb", "ggxs_tb"},
    };
    for (const Query& q : queries) {
        // sqlite3_exec takes a plain function pointer, so the lambda can capture nothing; the
        // output list and the table's name reach it through this pair.
        std::pair<std::vector<Text>*, const char*> ctx{&out, q.what};
        auto row = [](void* data, int n, char** v, char**) -> int {
            auto* c = static_cast<std::pair<std::vector<Text>*, const char*>*>(data);
            if (n == 2 && v[0] && v[1]) {
                std::string text = v[1];
                // Split before the separators are removed below, or the pieces would be lost.
                std::vector<std::string> pieces = splitLikeGame(text, "|");
                // Board lines and display lines are read as one run of text.
                content::replaceAll(text, "|", "");
                content::replaceAll(text, "\n", "");
                std::string where =
                    std::string(c->second) + (*v[0] ? " 《" + std::string(v[0]) + "》" : " row");
                c->first->push_back({where, v[0], text, pieces});
            }
            return 0;
        };
        char* error = nullptr;
        if (sqlite3_exec(db, q.sql, row, &ctx, &error) != SQLITE_OK)
            report.problem(path, "table-columns", error ? error : "query fails");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return out;
}

// The whole value is also the single piece, so hasTitle recognises a riddle whose entire text is
// an old title.
std::vector<Text> riddleTexts(const std::string& path) {
    std::vector<Text> out;
    for (const auto& [key, value] : plistFileStrings(path))
        out.push_back({"riddle key " + key, "", value, {value}});
    return out;
}

// The titles a fixed poem now goes by: mended or split ones, and its parts "title（一）".
std::set<std::string> titlesOf(const content::Correction& fix,
                               const std::vector<content::Correction>& list) {
    // The title in the list stays in the set beside the mended ones, so rows under either name are
    // searched.
    std::set<std::string> out{fix.title};
    for (const content::Correction& c : list) {
        if (c.title != fix.title || c.author != fix.author) continue;
        if (c.field == "title") out.insert(c.to);
        if (c.field == "split") {
            // A split writes both new titles as "A|B". Without a bar, find gives npos: the first
            // substr takes the whole string, and npos + 1 wraps to 0, so the second takes it again
            // and the set keeps it once.
            size_t bar = c.to.find('|');
            out.insert(c.to.substr(0, bar));
            out.insert(c.to.substr(bar + 1));
        }
    }
    return out;
}

// The opening bracket is part of the test, so 长恨歌 claims "长恨歌（三）" but not a longer title that
// merely begins with the same characters. An empty row title, as the quiz rows have, belongs to no
// title that has characters.
bool belongs(const std::string& rowTitle, const std::set<std::string>& titles) {
    for (const std::string& t : titles)
        if (rowTitle == t || content::startsWith(rowTitle, t + "（")) return true;
    return false;
}

// The names a fixed poem's poet now goes by: the first corpus's and every mended spelling.
std::set<std::string> authorsOf(const content::Correction& fix,
                                const std::vector<content::Correction>& list) {
    // An author correction titled "*" holds for each poem of that poet, any other for the one poem
    // it names.
    std::set<std::string> out{fix.author};
    for (const content::Correction& c : list)
        if (c.field == "author" && c.author == fix.author &&
            (c.title == "*" || c.title == fix.title))
            out.insert(c.to);
    return out;
}

// A riddle and what it is about: a title riddle ("answer12", "explain_id12", "qu12_item1" …)
// quotes its poem, a poet riddle ("wen3_answer1", "wen3_item2" …) quotes its poet's poems.
struct RiddleText {
    // Points into the vector given to riddlesByAnswer, which must outlive these records and not be
    // resized meanwhile.
    const Text* text;
    std::string title;  // the answer of a title riddle
    std::string poet;   // the answer of a poet riddle
};

// Works in two passes, since a clue may stand before its answer in the file: the first collects
// the answers by riddle number, the second gives each string the answer that shares its number.
std::vector<RiddleText> riddlesByAnswer(const std::vector<Text>& riddles) {
    // Returns the digits right after `head`, or "" when the key starts otherwise or has none:
    // "qu12_item1" with "qu" gives "12", while "wen3_answer1" with "answer" gives "".
    auto number = [](const std::string& key, const std::string& head) -> std::string {
        if (!content::startsWith(key, head)) return "";
        size_t end = head.size();
        while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
        return key.substr(head.size(), end - head.size());
    };
    const std::string prefix = "riddle key ";
    std::map<std::string, std::string> titles, poets;  // by riddle number
    for (const Text& r : riddles) {
        std::string key = r.where.substr(prefix.size());
        std::string n = number(key, "answer");
        // The full comparison keeps out keys that only begin like an answer; "answer12_x" also
        // yields "12" but is not the answer itself.
        if (!n.empty() && key == "answer" + n) titles[n] = r.text;
        n = number(key, "wen");
        if (!n.empty() && key == "wen" + n + "_answer1") poets[n] = r.text;
    }
    std::vector<RiddleText> out;
    for (const Text& r : riddles) {
        std::string key = r.where.substr(prefix.size()), n;
        RiddleText t{&r, "", ""};
        for (const char* head : {"answer", "explain_id", "qu"})
            if (n.empty()) n = number(key, head);
        if (!n.empty() && titles.count(n)) t.title = titles[n];
        std::string w = number(key, "wen");
        if (!w.empty() && poets.count(w)) t.poet = poets[w];
        out.push_back(t);
    }
    return out;
}

// Every text of the database, column by column.
std::vector<Text> everyColumn(const std::string& assets, Report& report) {
    // Unlike databaseTexts this takes the columns as they are, with separators and line breaks
    // kept and no title, which is enough for a plain substring search.
    std::vector<Text> out;
    sqlite3* db = nullptr;
    const std::string path = assets + "/mesk";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* table : {"poem_tb", "sckp_tb", "poems_tb", "question_tb", "ggxs_tb"}) {
            std::pair<std::vector<Text>*, std::string> ctx{&out, table};
            auto row = [](void* data, int n, char** v, char** names) -> int {
                auto* c = static_cast<std::pair<std::vector<Text>*, std::string>*>(data);
                // Column 0 serves as the row's label and is not searched: a hit reads like
                // "poem_tb row 7 content".
                for (int i = 1; i < n; ++i)
                    if (v[i])
                        c->first->push_back(
                            {c->second + " row " + (v[0] ? v[0] : "?") + " " + names[i],
                             "",
                             v[i],
                             {}});
                return 0;
            };
            char* error = nullptr;
            std::string sql = std::string("select * from ") + table;
            if (sqlite3_exec(db, sql.c_str(), row, &ctx, &error) != SQLITE_OK)
                report.problem("mesk", "table-columns", error ? error : "query fails");
            sqlite3_free(error);
        }
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

// Reads the phrase table before looking for the database, so a broken table is reported even when
// there is no content. A text gives one report per listed form it holds, however often the form
// occurs in it.
void checkSimplifiedForms(const std::string& assets, const std::string& tablePath, Report& report) {
    std::vector<content::Phrase> table;
    try {
        table = content::readSimplifiedTable(tablePath);
    } catch (const content::ContentError& e) {
        report.problem(tablePath, "phrase-table", e.what());
        return;
    }
    if (!std::filesystem::exists(assets + "/mesk")) return;  // reported as missing
    const std::pair<std::string, std::vector<Text>> files[] = {
        {"mesk", everyColumn(assets, report)},
        {"clsrw/dicData.xml", riddleTexts(assets + "/clsrw/dicData.xml")}};
    for (const auto& [file, texts] : files)
        for (const Text& t : texts)
            for (const content::Phrase& p : table)
                if (t.text.find(p.wrong) != std::string::npos)
                    report.problem(file, "listed-wrong-form",
                                   t.where + " holds \"" + p.wrong + "\" for " + p.from +
                                       " (simplified.txt: " + p.to + ")");
}

// Handles the list by field. A "text" misprint is looked for only in its own poem and the riddles
// about it, so the same characters elsewhere raise nothing. An old "title" or "author" is looked
// for in all gathered texts. A "split" is not searched for; it only widens the titles a poem is
// known by.
void checkCorrections(const std::string& assets, const std::string& listPath, Report& report) {
    std::vector<content::Correction> list;
    try {
        list = content::readCorrections(listPath);
    } catch (const content::ContentError& e) {
        report.problem(listPath, "correction-list", e.what());
        return;
    }
    const std::string dbName = "mesk", riddleName = "clsrw/dicData.xml";
    if (!std::filesystem::exists(assets + "/" + dbName)) return;  // reported as missing
    std::vector<Text> rows = databaseTexts(assets + "/" + dbName, report);
    std::vector<Text> riddles = riddleTexts(assets + "/" + riddleName);
    // These records point into `riddles`, so that vector must stay unchanged until the loop ends.
    std::vector<RiddleText> aboutRiddles = riddlesByAnswer(riddles);
    for (const content::Correction& c : list) {
        if (c.field == "text") {
            std::set<std::string> titles = titlesOf(c, list);
            for (const Text& r : rows)
                if (belongs(r.title, titles) && r.text.find(c.from) != std::string::npos)
                    report.problem(dbName, "listed-misprint",
                                   r.where + " holds \"" + c.from +
                                       "\" again (corrections.txt line " + std::to_string(c.line) +
                                       ": " + c.to + ")");
            // Riddles quote the poem in their clues and explanations, some poems nowhere else.
            std::set<std::string> authors = authorsOf(c, list);
            // A riddle qualifies by its poem or by its poet. The poet route is wider: it looks for
            // the misprint in each riddle about that poet, whichever poem is quoted.
            for (const RiddleText& r : aboutRiddles)
                if ((belongs(r.title, titles) || authors.count(r.poet)) &&
                    r.text->text.find(c.from) != std::string::npos)
                    report.problem(riddleName, "listed-misprint",
                                   r.text->where + " holds \"" + c.from +
                                       "\" again (corrections.txt line " + std::to_string(c.line) +
                                       ": " + c.to + ")");
        } else if (c.field == "author" || c.field == "title") {
            // A misspelt name or an old title may not stand anywhere.
            for (const auto* set : {&rows, &riddles})
                for (const Text& r : *set)
                    if (c.field == "title" ? hasTitle(r, c.from)
                                           : r.text.find(c.from) != std::string::npos)
                        report.problem(set == &rows ? dbName : riddleName, "listed-misprint",
                                       r.where + " holds the " + c.field + " \"" + c.from +
                                           "\" again (corrections.txt line " +
                                           std::to_string(c.line) + ": " + c.to + ")");
        }
    }
}

// A title riddle should have one answer to one poem. This reports an answer that two riddles share
// and a title under which more than one poet has a poem. If the database does not open, the map
// stays empty and just the first test can report.
void checkRiddleTitles(const std::string& assets, Report& report) {
    const std::string path = assets + "/mesk";
    if (!std::filesystem::exists(path)) return;
    // Every poet of the content by the titles of their poems, parts and groups by the title.
    std::map<std::string, std::set<std::string>> poets;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        auto row = [](void* data, int n, char** v, char**) -> int {
            if (n != 2 || !v[0] || !v[1]) return 0;
            std::string title = v[0];
            // Cuts the title at the first "・" or "（", so "长恨歌（三）" is filed under 长恨歌; a title with
            // neither stays whole. The poets are kept as a set, so many parts by one poet still
            // count as one.
            for (const char* cut : {"・", "（"}) title = title.substr(0, title.find(cut));
            (*static_cast<std::map<std::string, std::set<std::string>>*>(data))[title].insert(v[1]);
            return 0;
        };
        for (const char* sql :
             {"select title, author from poem_tb", "select title, author from poems_tb",
              "select title, author from ggxs_tb"})
            sqlite3_exec(db, sql, row, &poets, nullptr);
    }
    sqlite3_close(db);
    std::set<std::string> seen;
    for (const Text& r : riddleTexts(assets + "/clsrw/dicData.xml")) {
        // The title riddles: "riddle key answer12".
        if (r.where.rfind("riddle key answer", 0) != 0) continue;
        const std::string& answer = r.text;
        // insert reports false from the second occurrence on, so three riddles with the same
        // answer give two reports.
        if (!seen.insert(answer).second)
            report.problem("clsrw/dicData.xml", "riddle-shared-title",
                           "\"" + answer + "\" is the answer of two riddles");
        auto it = poets.find(answer);
        if (it != poets.end() && it->second.size() > 1)
            report.problem("clsrw/dicData.xml", "riddle-shared-title",
                           r.where + ": 《" + answer + "》 is the title of poems by " +
                               std::to_string(it->second.size()) + " poets");
    }
}

}  // namespace lint
