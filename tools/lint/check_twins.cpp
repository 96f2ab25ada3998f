// The traditional set is the simplified set's twin: the same rows in the same order, every
// board line, option and answer of the same length, the same marks and the same answers.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tools/content/convert.h"
#include "tools/content/text_util.h"
#include "tools/lint/checks.h"

namespace lint {
namespace {

// The shape of a text: its pieces between separators, each by its length and its last
// character when that is a mark.
std::string shape(const std::string& text, const std::string& separator) {
    // Two texts have the same shape when their pieces agree in number, length and closing mark,
    // whatever the characters. A piece of five characters and "，" gives "6， ", so a twin that ends
    // it with "。" differs, and so does one split into another number of pieces.
    std::string out;
    for (const std::string& piece : splitLikeGame(text, separator)) {
        out += std::to_string(charCount(piece));
        // Each of the four marks takes three bytes in UTF-8, so the last three bytes are enough to
        // recognise one. A shorter piece gets an empty string, because the subtraction would wrap
        // round.
        std::string last = piece.size() >= 3 ? piece.substr(piece.size() - 3) : "";
        if (last == "。" || last == "，" || last == "？" || last == "！") out += last;
        out += " ";
    }
    return out;
}

// Where the simplified set keeps apart what OpenCC's t2s merges, the traditional character read
// back is the other simplified form: 乾 (桑乾, 乾坤, the eras 乾符 乾道 …, t2s 干), 着 (the
// traditional 著 stays 著) and 并 (幷州, 柳幷: the traditional 幷 stays 幷).
const std::set<std::pair<std::string, std::string>> kKeptApart = {
    {"乾", "干"}, {"着", "著"}, {"并", "幷"}};

// Every text of the simplified set beside its traditional twin, each named for the report.
struct TwinText {
    std::string file;  // of the traditional twin
    // Table, first column of the row and column name for a database text; "key" and the key for a
    // dictionary text.
    std::string where;
    std::string simplified;
    std::string traditional;
};

// Pairs database texts by row position and column, and dictionary texts by key. What has no
// partner is left out here, so a caller sees only texts that exist on both sides.
std::vector<TwinText> twinTexts(const std::string& assets) {
    std::vector<TwinText> out;
    const std::string simplified = assets + "/mesk", traditional = assets + "/tr/mesk_tr";
    for (const char* table : {"poem_tb", "sckp_tb", "poems_tb", "question_tb", "ggxs_tb"}) {
        std::string sql = std::string("select * from ") + table + " order by id";
        TableRows a = tableRows(simplified, sql), b = tableRows(traditional, sql);
        TableRows columns = tableRows(simplified, std::string("pragma table_info(") + table + ")");
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (size_t c = 1; c < a[i].size() && c < b[i].size() && c < columns.size(); ++c)
                out.push_back({"tr/mesk_tr",
                               std::string(table) + " row " + a[i][0] + " " + columns[c][1],
                               a[i][c], b[i][c]});
    }
    const std::pair<const char*, const char*> dictionaries[] = {
        {"/clsrw/dicData.xml", "/clsrw/dicData_tr.xml"}, {"/strData.xml", "/tr/strData.xml"}};
    for (const auto& [from, to] : dictionaries) {
        std::map<std::string, std::string> a = plistFileMap(assets + from),
                                           b = plistFileMap(assets + to);
        for (const auto& [key, value] : a) {
            // A missing key is skipped, not reported.
            auto it = b.find(key);
            // The step of one drops the leading slash: "/tr/strData.xml" is reported as
            // "tr/strData.xml".
            if (it != b.end()) out.push_back({to + 1, "key " + key, value, it->second});
        }
    }
    return out;
}

}  // namespace

// Converts each traditional text back to simplified and compares it with its twin position by
// position. A difference means that the traditional character stands for another simplified one
// than the twin has there.
void checkTwinReadings(const std::string& assets, Report& report) {
    if (!std::filesystem::exists(assets + "/mesk") ||
        !std::filesystem::exists(assets + "/tr/mesk_tr"))
        return;
    std::unique_ptr<content::Converter> back;
    // A converter that cannot be built becomes a problem in the report, so the run goes on without
    // this check.
    try {
        back = std::make_unique<content::Converter>("t2s.json");
    } catch (const content::ContentError& e) {
        report.problem("tr/mesk_tr", "twin-reading", e.what());
        return;
    }
    for (const TwinText& t : twinTexts(assets)) {
        std::vector<std::string> ours = content::utf8Chars(t.simplified),
                                 twin = content::utf8Chars(t.traditional),
                                 read = content::utf8Chars(back->sameLength(t.traditional));
        // Position i must mean the same character in all three lists. One character more or less
        // would shift the rest and report each of them.
        if (ours.size() != twin.size() || read.size() != twin.size()) continue;  // checkTwins
        for (size_t i = 0; i < ours.size(); ++i) {
            // The order of the pair matters: the simplified set's character first, the one read
            // back second. 乾 read back as 干 passes, 干 read back as 乾 does not.
            if (ours[i] == read[i] || kKeptApart.count({ours[i], read[i]})) continue;
            // Up to four characters on each side: in a text of ten, i = 2 shows positions 0 to 6.
            size_t from = i < 4 ? 0 : i - 4, to = std::min(ours.size(), i + 5);
            std::string context, twinContext;
            for (size_t j = from; j < to; ++j) {
                // A line end becomes a space to keep the message on one line.
                context += ours[j] == "\n" ? " " : ours[j];
                twinContext += twin[j] == "\n" ? " " : twin[j];
            }
            report.problem(t.file, "twin-reading",
                           t.where + ": \"" + twinContext + "\" writes " + twin[i] + " for " +
                               ours[i] + " (\"" + context + "\")");
        }
    }
}

// Opens and closes the database on each call, so a caller holds no handle and the rows are its own
// copies.
TableRows tableRows(const std::string& path, const std::string& sql) {
    TableRows out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // SQLite takes a plain function pointer, so the lambda captures nothing and gets the
        // result list through the data pointer.
        auto row = [](void* data, int n, char** v, char**) -> int {
            std::vector<std::string> r;
            for (int i = 0; i < n; ++i) r.push_back(v[i] ? v[i] : "");
            static_cast<TableRows*>(data)->push_back(std::move(r));
            // Any other value would make SQLite stop the query.
            return 0;
        };
        sqlite3_exec(db, sql.c_str(), row, &out, nullptr);
    }
    // SQLite may hand out a handle even when opening fails, so the close stands outside the
    // branch; closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

std::map<std::string, std::string> plistFileMap(const std::string& path) {
    std::map<std::string, std::string> out;
    // When a key occurs twice, the later string in the file wins.
    for (auto& [key, value] : plistFileStrings(path)) out[key] = std::move(value);
    return out;
}

// Compares the two sets by structure, not by meaning: piece shapes, lengths and equal values. The
// meaning of single characters is left to checkTwinReadings.
void checkTwins(const std::string& assets, Report& report) {
    const std::string simplified = assets + "/mesk", traditional = assets + "/tr/mesk_tr";
    if (!std::filesystem::exists(simplified) || !std::filesystem::exists(traditional)) return;
    struct Table {
        const char* name;
        // The column numbers below count positions in this select list, not in the table. Changing
        // the order of the selected columns means changing them too. The order by id is what lets
        // row i of one set meet row i of the other.
        const char* sql;
        std::vector<int> lines;    // columns of board lines, split at "|"
        std::vector<int> options;  // columns of options, split at "|"
        std::vector<int> lengths;  // columns whose length in characters must agree
        std::vector<int> same;     // columns that must be equal
    };
    const Table tables[] = {
        {"poem_tb", "select content, t_no from poem_tb order by id", {0}, {}, {}, {1}},
        {"sckp_tb", "select content, book_index from sckp_tb order by id", {0}, {}, {}, {1}},
        {"question_tb",
         "select option, answer, t_no from question_tb order by id",
         {},
         {0},
         {},
         {1, 2}},
        {"ggxs_tb", "select answer, question from ggxs_tb order by id", {}, {}, {0, 1}, {}},
    };
    for (const Table& t : tables) {
        TableRows a = tableRows(simplified, t.sql), b = tableRows(traditional, t.sql);
        // With a row missing, the rows after it would be compared with the wrong partners, so the
        // table gets one problem and no row is compared.
        if (a.size() != b.size()) {
            report.problem("tr/mesk_tr", "traditional-twin",
                           std::string(t.name) + " has " + std::to_string(b.size()) +
                               " rows, the simplified set " + std::to_string(a.size()));
            continue;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            std::string at = std::string(t.name) + " row " + std::to_string(i + 1);
            // Takes the simplified text first and the traditional second, but the message names
            // the traditional one first, since that is the file reported.
            auto differ = [&](const std::string& what, const std::string& x, const std::string& y) {
                report.problem("tr/mesk_tr", "traditional-twin",
                               at + " " + what + " \"" + y + "\" does not match \"" + x + "\"");
            };
            for (int c : t.lines)
                if (shape(a[i][c], "|") != shape(b[i][c], "|")) differ("lines", a[i][c], b[i][c]);
            for (int c : t.options)
                if (shape(a[i][c], "|") != shape(b[i][c], "|")) differ("options", a[i][c], b[i][c]);
            for (int c : t.lengths)
                if (charCount(a[i][c]) != charCount(b[i][c])) differ("text", a[i][c], b[i][c]);
            for (int c : t.same)
                if (a[i][c] != b[i][c]) differ("value", a[i][c], b[i][c]);
        }
    }
    std::map<std::string, std::string> a = plistFileMap(assets + "/clsrw/dicData.xml"),
                                       b = plistFileMap(assets + "/clsrw/dicData_tr.xml");
    for (const auto& [key, value] : a) {
        // Only the entries whose key contains "answer" must keep their length; other texts of the
        // dictionary may differ.
        if (key.find("answer") == std::string::npos) continue;
        auto it = b.find(key);
        if (it != b.end() && charCount(it->second) != charCount(value))
            report.problem("clsrw/dicData_tr.xml", "traditional-twin",
                           key + " \"" + it->second + "\" does not match \"" + value + "\"");
    }
}

}  // namespace lint
