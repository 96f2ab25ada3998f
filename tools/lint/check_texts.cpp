// The texts of both sets as a reader meets them: prose that quotes a board line writes it as the
// board does; notes close their sentences and pair their marks; no text holds a half-width mark
// or a character the game's font cannot draw.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "tools/content/text_util.h"
#include "tools/lint/checks.h"
#include "tools/lint/decode.h"

namespace lint {
namespace {

// The prose columns of each table, by position in the row of "select *": those that may quote
// a board line, and the notes among them, which close their last sentence (a fill-in's tip,
// "上句：…", does not).
struct ProseColumns {
    const char* table;
    std::vector<int> columns;
    std::vector<int> notes;
};
const ProseColumns kProse[] = {
    {"poem_tb", {6, 7, 8}, {6, 7, 8}}, {"sckp_tb", {4}, {4}},          {"poems_tb", {4, 5}, {4, 5}},
    {"question_tb", {1, 4}, {1, 4}},   {"ggxs_tb", {6, 7, 8}, {7, 8}},
};

std::string withoutMark(const std::string& line) {
    std::vector<std::string> cs = content::utf8Chars(line);
    if (!cs.empty() && content::isBoardMark(cs.back())) cs.pop_back();
    return content::join(cs, "");
}

// A board line, simplified, and the ways the traditional set writes it.
using Quotes = std::map<std::string, std::set<std::string>>;

Quotes boardLines(const std::string& simplified, const std::string& traditional) {
    Quotes out;
    for (const char* table : {"poem_tb", "sckp_tb"}) {
        std::string sql = std::string("select content from ") + table + " order by id";
        TableRows a = tableRows(simplified, sql), b = tableRows(traditional, sql);
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            std::vector<std::string> x = splitLikeGame(a[i][0], "|"),
                                     y = splitLikeGame(b[i][0], "|");
            for (size_t k = 0; k < x.size() && k < y.size(); ++k)
                out[withoutMark(x[k])].insert(withoutMark(y[k]));
        }
    }
    return out;
}

// Every run of ideographs in the simplified prose that is a board line reads in the
// traditional prose as the board writes it.
void quotes(const Quotes& lines, const std::string& file, const std::string& at,
            const std::string& simplified, const std::string& traditional, Report& report) {
    std::vector<std::string> a = content::utf8Chars(simplified),
                             b = content::utf8Chars(traditional);
    if (a.size() != b.size()) return;
    for (size_t start = 0; start < a.size();) {
        size_t end = start;
        while (end < a.size() && content::isHan(a[end])) ++end;
        if (end == start) {
            ++start;
            continue;
        }
        auto piece = [&](const std::vector<std::string>& cs) {
            return content::join(std::vector<std::string>(cs.begin() + static_cast<long>(start),
                                                          cs.begin() + static_cast<long>(end)),
                                 "");
        };
        auto it = end - start >= 3 ? lines.find(piece(a)) : lines.end();
        if (it != lines.end() && !it->second.count(piece(b)))
            report.problem(file, "traditional-quote",
                           at + " quotes \"" + piece(a) + "\" as \"" + piece(b) +
                               "\", the board writes \"" + *it->second.begin() + "\"");
        start = end;
    }
}

// The length of the UTF-8 sequence a lead byte starts (a stray byte stands alone).
size_t sequenceLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// A character the font has no glyph for is drawn as an empty box: reported once a file.
class Glyphs {
  public:
    // Every font the font table names.
    explicit Glyphs(const std::string& assets) {
        for (const auto& [name, file] : plistFileStrings(assets + "/fonts/fonts.plist")) {
            std::set<char32_t> drawn = fontCharacters(assets + "/fonts/" + file);
            drawn_.insert(drawn.begin(), drawn.end());
        }
    }
    void check(const std::string& file, const std::string& at, const std::string& text,
               Report& report) {
        if (drawn_.empty()) return;  // the font check reports a font that does not open
        for (size_t i = 0; i < text.size();) {
            size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
            std::string_view ch(text.data() + i, std::min(n, text.size() - i));
            i += ch.size();
            if (ch.size() == 1) continue;
            char32_t c = content::codePoint(ch);
            if (drawn_.count(c) || !reported_.insert({file, c}).second) continue;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            report.problem(file, "font-missing-char",
                           at + " holds \"" + std::string(ch) + "\" (" + code +
                               "), which the font cannot draw");
        }
    }

  private:
    std::set<char32_t> drawn_;
    std::set<std::pair<std::string, char32_t>> reported_;
};

// A note that stops short of its sentence's end: "…已经有好几个月了".
void finished(const std::string& file, const std::string& at, const std::string& note,
              Report& report) {
    std::vector<std::string> cs = content::utf8Chars(note);
    while (!cs.empty() && cs.back() == "\n") cs.pop_back();
    if (cs.empty()) return;  // the database check reports an empty column
    static const std::set<std::string> kEnds{"。", "！", "？", "”", "）"};
    if (!kEnds.count(cs.back()))
        report.problem(
            file, "note-unfinished",
            at + " ends \"" +
                content::join(
                    std::vector<std::string>(
                        cs.end() - static_cast<long>(std::min<size_t>(cs.size(), 12)), cs.end()),
                    "") +
                "\" without closing its sentence");
}

// Quotation marks, title marks and brackets come in pairs within each paragraph of a note:
// "记载为“自号幽楼居士，…不得志殁。因此…" lost its closing mark.
void paired(const std::string& file, const std::string& at, const std::string& note,
            Report& report) {
    size_t start = 0;
    while (start <= note.size()) {
        size_t end = note.find('\n', start);
        std::string_view paragraph(note.data() + start,
                                   (end == std::string::npos ? note.size() : end) - start);
        auto count = [&](std::string_view mark) {
            size_t n = 0;
            for (size_t p = paragraph.find(mark); p != std::string_view::npos;
                 p = paragraph.find(mark, p + mark.size()))
                ++n;
            return n;
        };
        for (auto [open, close] :
             {std::pair<std::string_view, std::string_view>{"“", "”"}, {"《", "》"}, {"（", "）"}})
            if (count(open) != count(close)) {
                report.problem(file, "unpaired-marks",
                               at + " has " + std::to_string(count(open)) + " " +
                                   std::string(open) + " and " + std::to_string(count(close)) +
                                   " " + std::string(close) + " in \"" + std::string(paragraph) +
                                   "\"");
                return;
            }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A half-width mark in a text meant for the screen: "胡骑(敌军)". Digits, the line separator
// and line ends are the only ASCII a text holds.
void marks(const std::string& file, const std::string& at, const std::string& text,
           Report& report) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= '0' && c <= '9') || c == '|' ||
            c == '\n')
            continue;
        std::vector<std::string> cs = content::utf8Chars(text);
        size_t i =
            static_cast<size_t>(std::find(cs.begin(), cs.end(), std::string(1, c)) - cs.begin());
        size_t from = i >= 8 ? i - 8 : 0, to = std::min(cs.size(), i + 8);
        report.problem(
            file, "half-width-mark",
            at + " holds \"" + std::string(1, c) + "\" in \"" +
                content::join(std::vector<std::string>(cs.begin() + static_cast<long>(from),
                                                       cs.begin() + static_cast<long>(to)),
                              "") +
                "\"");
        return;
    }
}

}  // namespace

void checkTexts(const std::string& assets, Report& report) {
    const std::string simplified = assets + "/mesk", traditional = assets + "/tr/mesk_tr";
    if (!std::filesystem::exists(simplified) || !std::filesystem::exists(traditional)) return;
    Quotes lines = boardLines(simplified, traditional);
    Glyphs glyphs(assets);
    auto screen = [&](const std::string& file, const std::string& at, const std::string& text) {
        marks(file, at, text, report);
        glyphs.check(file, at, text, report);
    };
    for (const char* table : {"poem_tb", "sckp_tb", "poems_tb", "question_tb", "ggxs_tb"}) {
        std::string sql = std::string("select * from ") + table + " order by id";
        TableRows a = tableRows(simplified, sql), b = tableRows(traditional, sql);
        for (size_t i = 0; i < a.size(); ++i) {
            std::string at = std::string(table) + " row " + std::to_string(i + 1);
            for (size_t c = 0; c < a[i].size(); ++c) {
                screen("mesk", at, a[i][c]);
                if (i < b.size() && c < b[i].size()) screen("tr/mesk_tr", at, b[i][c]);
            }
            if (i >= b.size()) continue;
            for (const ProseColumns& p : kProse) {
                if (p.table != std::string(table)) continue;
                auto inBoth = [&](int c) {
                    return static_cast<size_t>(c) < a[i].size() &&
                           static_cast<size_t>(c) < b[i].size();
                };
                for (int c : p.columns)
                    if (inBoth(c)) quotes(lines, "tr/mesk_tr", at, a[i][c], b[i][c], report);
                for (int c : p.notes)
                    if (inBoth(c)) {
                        finished("mesk", at, a[i][c], report);
                        finished("tr/mesk_tr", at, b[i][c], report);
                        paired("mesk", at, a[i][c], report);
                        paired("tr/mesk_tr", at, b[i][c], report);
                    }
            }
        }
    }
    for (const char* name : {"strData.xml", "tr/strData.xml", "clsrw/dicData.xml"})
        for (const auto& [key, value] : plistFileMap(assets + "/" + name)) screen(name, key, value);
    std::map<std::string, std::string> a = plistFileMap(assets + "/clsrw/dicData.xml"),
                                       b = plistFileMap(assets + "/clsrw/dicData_tr.xml");
    for (const auto& [key, value] : b) {
        screen("clsrw/dicData_tr.xml", key, value);
        if (a.count(key)) quotes(lines, "clsrw/dicData_tr.xml", key, a[key], value, report);
    }
    // The riddles' explanations are notes too.
    for (const auto* set : {&a, &b})
        for (const auto& [key, value] : *set)
            if (key.find("explain") != std::string::npos)
                paired(set == &a ? "clsrw/dicData.xml" : "clsrw/dicData_tr.xml", key, value,
                       report);
}

}  // namespace lint
