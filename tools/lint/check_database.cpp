// The content database: tables and columns, the grades through the game's own queries, the
// poem lines, the quiz and the fill-in rows.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tools/content/source_notes.h"
#include "tools/lint/checks.h"

namespace lint {
namespace {

// Checks that the content database can be played: its tables answer the queries, its poems fit the
// board and grow in size, and its quiz and fill-in rows can be solved. Each query is read into
// rows of strings, which the check class goes through by column position, sending each finding to
// the report under one file name. The poems are read grade by grade and remembered, so that long
// poems cut into parts can be followed once the grades are in. The text helpers at the end work on
// UTF-8 bytes and serve other checks as well.
const int kGradeSizes[] = {80, 93, 101, 101};
// The marks that may end a poem line, held as strings because each takes three bytes in UTF-8.
const char* const kMarks[] = {"。", "，", "？", "！"};

using Row = std::vector<std::string>;

// When `ok` is false, `rows` may hold what arrived before the failure, so callers test `ok` first.
struct Query {
    bool ok = false;
    std::string error;
    std::vector<Row> rows;
    // NULL is stored in `rows` as "", so this flag is the one trace that tells it from an empty
    // text.
    bool hadNull = false;
};

// Runs a statement and copies the values out, since SQLite's pointers are good only during the
// callback.
Query run(sqlite3* db, const std::string& sql) {
    Query q;
    char* message = nullptr;
    auto callback = [](void* data, int n, char** values, char**) -> int {
        Query* q = static_cast<Query*>(data);
        Row row;
        for (int i = 0; i < n; ++i) {
            if (!values[i]) q->hadNull = true;
            row.push_back(values[i] ? values[i] : "");
        }
        q->rows.push_back(std::move(row));
        return 0;
    };
    q.ok = sqlite3_exec(db, sql.c_str(), callback, &q, &message) == SQLITE_OK;
    if (message) {
        q.error = message;
        sqlite3_free(message);
    }
    return q;
}

// Splits UTF-8 text into characters by the lead byte alone. Following bytes are not examined, and
// a byte that cannot start a character becomes a piece of its own.
std::vector<std::string> chars(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits give the length: 110 two bytes, 1110 three, 11110 four. 诗 begins with 0xE8,
        // and 0xE8 >> 4 is 14, so three bytes are taken.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A character cut off at the end of the text gets just the bytes that remain, so `i` stops
        // exactly at the end. The short piece then fails the three-byte tests.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool isMark(const std::string& ch) {
    return std::find(std::begin(kMarks), std::end(kMarks), ch) != std::end(kMarks);
}

// A punctuation-like character that the game would take for a character.
bool looksLikePunctuation(const std::string& ch) {
    // With three bytes assured, the first two settle the block: "、" is E3 80 81 and matches on E3
    // 80. The marks in kMarks match here too.
    if (ch.size() != 3) return false;
    unsigned char a = static_cast<unsigned char>(ch[0]), b = static_cast<unsigned char>(ch[1]);
    // U+2000–U+206F general punctuation, U+3000–U+303F CJK marks, U+FF00–U+FF65 full-width forms.
    return (a == 0xE2 && (b == 0x80 || b == 0x81)) || (a == 0xE3 && b == 0x80) ||
           (a == 0xEF && (b == 0xBC || b == 0xBD));
}

// Holds the report by reference, so the report must outlive it. poems adds to `parts_` without
// clearing it, so an object should run poems once; quiz and fillin use no state left by another
// call.
class DatabaseCheck {
  public:
    DatabaseCheck(const std::string& file, Report& report) : file_(file), report_(report) {}

    // Goes through the four grades in playing order, checks each poem alone, then compares board
    // sizes between neighbours, and last hands the collected parts to longPoems.
    void poems(sqlite3* db) {
        std::string columns = "title,author,t_no,content,content_more,explain,explain_more,review";
        // Carried over from grade to grade, so the first board of grade 2 is measured against the
        // last playable one of grade 1.
        int lastCells = 0;
        std::string lastTitle;
        for (int grade = 1; grade <= 4; ++grade) {
            // Grade 1 comes from one table, grades 2 to 4 from a join with book_index one less
            // than the grade. Both select the same eight columns in the same order, and the code
            // below relies on it: 0 is the title, 3 the board, 5 the explanation, 7 the review.
            std::string sql =
                grade < 2
                    ? "select " + columns + " from poem_tb where t_no=" + std::to_string(grade)
                    : "select sckp_tb.title, poems_tb.author, sckp_tb.book_index, "
                      "sckp_tb.content, poems_tb.content_more, sckp_tb.explain, "
                      "poems_tb.explain_more, poems_tb.review from sckp_tb, poems_tb where "
                      "sckp_tb.title = poems_tb.title and sckp_tb.book_index = " +
                          std::to_string(grade - 1);
            Query q = run(db, sql);
            std::string where = "grade " + std::to_string(grade);
            if (!q.ok) {
                problem("table-columns", where + " query fails: " + q.error);
                continue;
            }
            if (q.hadNull) problem("null-value", where + " has NULL columns");
            if (static_cast<int>(q.rows.size()) != kGradeSizes[grade - 1])
                problem("grade-count", where + " has " + std::to_string(q.rows.size()) +
                                           " poems, wants " +
                                           std::to_string(kGradeSizes[grade - 1]));
            if (grade >= 2) joined(db, grade, q.rows);
            // The parts of a long poem stand together and count as one board of their largest
            // size; every other board is at least as large as the one before it.
            std::vector<int> cells(q.rows.size(), 0);
            for (size_t i = 0; i < q.rows.size(); ++i) {
                const Row& r = q.rows[i];
                std::string at = where + " pass " + std::to_string(i + 1) + " 《" + r[0] + "》";
                // Column 2 is left out because the where clause already fixes its value.
                for (size_t c : {0, 1, 3, 4, 5, 6, 7})
                    if (r[c].empty())
                        problem("empty-text", at + ": empty column " + std::to_string(c + 1));
                // An unplayable board gives 0, which the order test below passes over.
                cells[i] = board(r[3], at);
                restated(r[7], at + " review");
                parts_.push_back({grade, static_cast<int>(i), r[0], r[5]});
            }
            for (size_t i = 0; i < q.rows.size();) {
                size_t end = i + 1;
                // The base is empty for a title that is no part, and the loop below tests for
                // that; otherwise neighbouring ordinary poems would all share the base "" and
                // merge into one group.
                std::string base = partOf(q.rows[i][0]).first;
                while (!base.empty() && end < q.rows.size() && partOf(q.rows[end][0]).first == base)
                    ++end;
                // Parts of 40, 56 and 48 cells count as one board of 56: the drop to 48 is no
                // fault, but the next poem needs at least 56.
                int largest = *std::max_element(cells.begin() + static_cast<long>(i),
                                                cells.begin() + static_cast<long>(end));
                std::string at =
                    where + " pass " + std::to_string(i + 1) + " 《" + q.rows[i][0] + "》";
                if (largest > 0 && largest < lastCells)
                    problem("pass-order", at + " is a smaller board (" + std::to_string(largest) +
                                              " cells) than 《" + lastTitle + "》 before it (" +
                                              std::to_string(lastCells) + ")");
                // The size is taken over even after a report, so one small board is reported once:
                // of 56, 40, 48 only the 40 is named, as 48 is then measured against 40.
                if (largest > 0) {
                    lastCells = largest;
                    lastTitle = q.rows[end - 1][0];
                }
                i = end;
            }
        }
        longPoems();
    }

    // A long poem ships whole or not at all: its parts （一）, （二）… stand in order, one after
    // the other in one grade, and the lines their notes name cover the poem from first to last.
    void longPoems() {
        // The pointers lead into `parts_`, which does not grow during this method. Each list keeps
        // the playing order in which poems added its entries.
        std::map<std::string, std::vector<const Part*>> byPoem;
        for (const Part& p : parts_)
            if (!partOf(p.title).first.empty()) byPoem[partOf(p.title).first].push_back(&p);
        for (const auto& [poem, list] : byPoem) {
            std::string at = "《" + poem + "》";
            // The state carried from part to part: the number the next part must have, the last
            // line covered so far, and the poem's length, -1 until a part has stated it.
            int next = 1, lastLine = 0, total = -1;
            for (size_t k = 0; k < list.size(); ++k) {
                const Part& p = *list[k];
                // The k-th part must stand k places after the first one in the same grade, so a
                // foreign poem in between shows up as a gap.
                if (p.grade != list[0]->grade || p.index != list[0]->index + static_cast<int>(k)) {
                    problem("partial-long-poem", at + " has parts apart from each other (grade " +
                                                     std::to_string(p.grade) + " pass " +
                                                     std::to_string(p.index + 1) + ")");
                    break;
                }
                if (partOf(p.title).second != next++) {
                    problem("partial-long-poem", at + " part 《" + p.title + "》 is out of order");
                    break;
                }
                // "《长恨歌》全诗一百二十句，分作十五段；此为第二段，第九至十六句……"
                std::string note =
                    p.explain.substr(std::min(p.explain.size(), p.explain.find("》")));
                // The note may be in simplified or traditional characters. The wording that is
                // absent gives -1, so max picks the one that was found.
                int whole =
                    std::max(numberAfter(note, "全诗", "句"), numberAfter(note, "全詩", "句"));
                // Starting at this phrase keeps an earlier "至" or "句" out of the search. In the
                // sample above, what remains gives 9 as the first line and 16 as the last.
                std::string lines = note.substr(std::min(note.size(), note.find("段，第")));
                int first = numberAfter(lines, "段，第", "至");
                int last = numberAfter(lines, "至", "句");
                if (whole <= 0 || first <= 0 || last < first || (total >= 0 && whole != total) ||
                    first != lastLine + 1) {
                    problem("partial-long-poem", at + " part 《" + p.title +
                                                     "》 does not say which lines it holds, or "
                                                     "leaves a gap: \"" +
                                                     p.explain + "\"");
                    break;
                }
                total = whole;
                lastLine = last;
            }
            // Also reached after a break above. A poem that fails at its third part is then
            // reported twice, for that part and for the lines it leaves uncovered; one that fails
            // at its first has no total and is reported once.
            if (total > 0 && lastLine != total)
                problem("partial-long-poem", at + " ships lines 1 to " + std::to_string(lastLine) +
                                                 " of " + std::to_string(total));
        }
    }

    // Grades 2 to 4 come from a join on the title: every row must join exactly once, in the
    // order it was stored.
    void joined(sqlite3* db, int grade, const std::vector<Row>& rows) {
        // Compares the joined rows with the stored ones in three steps: titles that would join
        // more than once, stored titles that did not join, and the order of the result. If one of
        // the helper queries fails, nothing is compared.
        std::string where = "grade " + std::to_string(grade);
        // The grade query has no order by, so SQLite may return its rows in another order than
        // they were stored. This list, sorted by rowid, is the order to compare with.
        Query stored =
            run(db, "select title from sckp_tb where book_index = " + std::to_string(grade - 1) +
                        " order by rowid");
        Query all = run(db, "select title from poems_tb");
        Query sckpAll = run(db, "select title from sckp_tb where book_index between 1 and 3");
        if (!stored.ok || !all.ok || !sckpAll.ok) return;
        // The two duplicate tests cover grades 2 to 4 together, so they run for one grade only;
        // otherwise each finding would be reported three times.
        if (grade == 2) {
            std::map<std::string, int> seen;
            for (const Row& r : sckpAll.rows) seen[r[0]]++;
            for (const auto& [title, n] : seen)
                if (n > 1)
                    problem("duplicate-title", "《" + title + "》 stands " + std::to_string(n) +
                                                   " times in grades 2 to 4");
            std::map<std::string, int> poems;
            for (const Row& r : all.rows) poems[r[0]]++;
            for (const auto& [title, n] : poems)
                if (n > 1)
                    problem("duplicate-title",
                            "《" + title + "》 has " + std::to_string(n) + " rows in poems_tb");
        }
        std::set<std::string> joinedTitles;
        for (const Row& r : rows) joinedTitles.insert(r[0]);
        for (const Row& r : stored.rows)
            if (!joinedTitles.count(r[0]))
                problem("join-missing", where + " 《" + r[0] + "》 has no poems_tb row");
        // Walks both lists forward. `k` stays on a match, so a title that joined twice is no order
        // fault, and stored rows without a match are stepped over. With A, B, C stored, A, A, C
        // passes, but B, A fails: after B the search for A runs to the end.
        size_t k = 0;
        for (const Row& r : rows) {
            while (k < stored.rows.size() && stored.rows[k][0] != r[0]) ++k;
            if (k == stored.rows.size()) {
                problem("pass-order", where + " 《" + r[0] + "》 comes back out of stored order");
                return;
            }
        }
    }

    // Checks one poem's lines; returns its board size in cells, or 0 when it is not playable.
    int board(const std::string& content, const std::string& at) {
        // An empty content gives no lines and is refused below. A final "|" adds no line, while
        // "||" in the middle gives an empty one, which then fails the length test.
        std::vector<std::string> lines = splitLikeGame(content, "|");
        if (lines.empty() || lines.size() > 8) {
            problem("poem-board-rows",
                    at + " has " + std::to_string(lines.size()) + " lines (1 to 8 allowed)");
            return 0;
        }
        size_t cols = 0;
        // A fault clears this flag but does not stop the loop, so one run reports the faults of
        // all lines.
        bool ok = true;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> cs = chars(lines[i]);
            std::string line = at + " line " + std::to_string(i + 1) + " \"" + lines[i] + "\"";
            if (cs.size() < 2 || cs.size() > 9) {
                problem("poem-line-length", line + " has " + std::to_string(cs.size()) +
                                                " characters (2 to 9 allowed)");
                ok = false;
            }
            for (size_t k = 0; k < cs.size(); ++k) {
                // The size is tested before the marks, so a character of another length is
                // reported as such and not also as a mark.
                if (cs[k].size() != 3) {
                    problem("poem-line-char", line + " holds a " + std::to_string(cs[k].size()) +
                                                  "-byte character at " + std::to_string(k + 1));
                    ok = false;
                } else if (k + 1 < cs.size() && (isMark(cs[k]) || looksLikePunctuation(cs[k]))) {
                    problem("poem-punctuation",
                            line + " has the mark " + cs[k] + " inside the line");
                    ok = false;
                }
            }
            // An empty line has no last character to look at and was already reported for its
            // length.
            if (!cs.empty() && !isMark(cs.back())) {
                problem("poem-punctuation", line + " does not end with 。，？ or ！");
                ok = false;
            }
            // The board is as wide as its longest line: two lines of 6 and 8 characters give 2 × 8
            // = 16 cells.
            cols = std::max(cols, cs.size());
        }
        return ok ? static_cast<int>(lines.size() * cols) : 0;
    }

    // Checks each question by itself, then how evenly the right answers are spread over the three
    // places.
    void quiz(sqlite3* db) {
        Query q = run(db, "select question,option,answer,review,t_no from question_tb ");
        if (!q.ok) {
            problem("table-columns", "question_tb query fails: " + q.error);
            return;
        }
        if (q.hadNull) problem("null-value", "question_tb has NULL columns");
        if (q.rows.size() != 400)
            problem("question-count", "question_tb has " + std::to_string(q.rows.size()) +
                                          " rows, wants 400 (80 passes of 5)");
        std::map<std::string, int> answers;
        for (size_t i = 0; i < q.rows.size(); ++i) {
            const Row& r = q.rows[i];
            // Five questions make a pass, counted in the order the query returns them: question 5
            // is in pass 1, question 6 in pass 2.
            std::string at =
                "question " + std::to_string(i + 1) + " (pass " + std::to_string(i / 5 + 1) + ")";
            if (r[0].empty()) problem("empty-text", at + " has no question");
            if (r[3].empty()) problem("empty-text", at + " has no review");
            std::vector<std::string> options = splitLikeGame(r[1], "|");
            if (options.size() != 3)
                problem("option-count", at + " has " + std::to_string(options.size()) +
                                            " options in \"" + r[1] + "\", wants 3");
            std::set<std::string> distinct;
            for (const std::string& o : options) {
                if (o.empty()) problem("option-count", at + " has an empty option");
                // The limit is in bytes, not characters: 99 bytes are 33 characters of three
                // bytes.
                if (o.size() > 99)
                    problem("option-length", at + " option \"" + o + "\" is " +
                                                 std::to_string(o.size()) + " bytes (99 at most)");
                std::string bad = firstNotThreeByte(o);
                if (!bad.empty())
                    problem("option-char", at + " option \"" + o + "\" holds \"" + bad + "\"");
                if (!distinct.insert(o).second)
                    problem("option-duplicate", at + " offers \"" + o + "\" twice");
            }
            if (r[2] != "1" && r[2] != "2" && r[2] != "3")
                problem("answer-range", at + " has answer \"" + r[2] + "\", wants 1, 2 or 3");
            answers[r[2]]++;
        }
        // Each answer may stray by a tenth from an even third. With 400 rows a third is 133.3 and
        // the margin 13.3, so 146 passes and 147 is reported. Tables under 30 rows are not judged.
        if (q.rows.size() >= 30) {
            double third = q.rows.size() / 3.0;
            for (const char* a : {"1", "2", "3"})
                if (std::abs(answers[a] - third) > third * 0.1)
                    problem("answer-spread", std::string("answer ") + a + " is right " +
                                                 std::to_string(answers[a]) + " times of " +
                                                 std::to_string(q.rows.size()));
        }
    }

    // The column called question holds the characters offered to the player. Each character of the
    // answer must be found among them.
    void fillin(sqlite3* db) {
        Query q = run(db,
                      "select title,author,question,answer,content_more,explain,explain_more,"
                      "review from ggxs_tb");
        if (!q.ok) {
            problem("table-columns", "ggxs_tb query fails: " + q.error);
            return;
        }
        if (q.hadNull) problem("null-value", "ggxs_tb has NULL columns");
        if (q.rows.size() != 100)
            problem("fillin-count",
                    "ggxs_tb has " + std::to_string(q.rows.size()) + " rows, wants 100");
        for (size_t i = 0; i < q.rows.size(); ++i) {
            const Row& r = q.rows[i];
            std::string at = "fill-in pass " + std::to_string(i + 1);
            // Columns 2 and 3 are missing here because the option count and the answer length
            // below already catch an empty one.
            for (size_t c : {0, 1, 4, 5, 6, 7})
                if (r[c].empty())
                    problem("empty-text", at + ": empty column " + std::to_string(c + 1));
            restated(r[7], at + " review");
            std::vector<std::string> answer = chars(r[3]);
            std::vector<std::string> options = chars(r[2]);
            if (answer.empty() || answer.size() > 7)
                problem("fillin-answer-length", at + " answer \"" + r[3] + "\" has " +
                                                    std::to_string(answer.size()) +
                                                    " characters (1 to 7 allowed)");
            for (const std::string& ch : answer) {
                if (ch.size() != 3 || isMark(ch) || looksLikePunctuation(ch)) {
                    problem("fillin-answer-char",
                            at + " answer \"" + r[3] + "\" holds \"" + ch + "\"");
                    break;
                }
            }
            if (options.size() != 9 && options.size() != 12)
                problem("fillin-options", at + " has " + std::to_string(options.size()) +
                                              " option characters, wants 9 or 12");
            std::string bad = firstNotThreeByte(r[2]);
            if (!bad.empty()) problem("fillin-options", at + " options hold \"" + bad + "\"");
            // A working copy from which each used character is taken out, so a character that
            // occurs twice in the answer must also be offered twice.
            std::vector<std::string> pool = options;
            for (const std::string& ch : answer) {
                auto it = std::find(pool.begin(), pool.end(), ch);
                if (it == pool.end()) {
                    problem("fillin-answer-not-in-options",
                            at + " answer character \"" + ch + "\" is not among \"" + r[2] + "\"");
                    break;
                }
                pool.erase(it);
            }
        }
    }

  private:
    struct Part {
        int grade;
        // The place within the grade, counted from 0; reports add 1.
        int index;
        std::string title;
        std::string explain;
    };

    // "长恨歌（三）" is part 3 of 长恨歌; any other title is no part: {"", 0}.
    static std::pair<std::string, int> partOf(const std::string& title) {
        // Offsets are in bytes and each bracket takes three. "长恨歌（三）" has 18 bytes with the
        // bracket at 9, so the numeral is the 18 - 9 - 6 = 3 bytes from 12 on.
        size_t open = title.rfind("（");
        // The length test comes first because the subtraction below is unsigned and would wrap for
        // a title too short to hold both brackets.
        if (open == std::string::npos || title.size() < open + 6 ||
            title.compare(title.size() - 3, 3, "）") != 0)
            return {"", 0};
        int n = chineseValue(title.substr(open + 3, title.size() - open - 6));
        // A bracket holding something other than a numeral gives -1, and such a title counts as an
        // ordinary one.
        return n > 0 ? std::make_pair(title.substr(0, open), n) : std::make_pair(std::string(), 0);
    }

    // The value of a Chinese numeral as the builder writes them (一 … 九百九十九), or -1.
    static int chineseValue(const std::string& text) {
        static const std::string digits[] = {"零", "一", "二", "三", "四",
                                             "五", "六", "七", "八", "九"};
        // `digit` waits for the unit that follows it; -1 means none is waiting.
        int total = 0, digit = -1;
        bool any = false;
        for (const std::string& ch : chars(text)) {
            int d = -1;
            for (int k = 0; k < 10; ++k)
                if (ch == digits[k]) d = k;
            if (d >= 0) {
                digit = d;
            } else if (ch == "十" || ch == "百") {
                // A unit without a digit counts once, so 十六 is 10 + 6. In 一百二十 the 一 makes 100 and
                // the 二 makes 20, together 120.
                total += (digit < 0 ? 1 : digit) * (ch == "十" ? 10 : 100);
                digit = -1;
            } else {
                return -1;
            }
            any = true;
        }
        // Adds the ones. In 一百零五 the 零 is replaced by 五 before this point, giving 105.
        if (digit > 0) total += digit;
        return any ? total : -1;
    }

    // The number written between the first `before` and the `after` that follows it.
    static int numberAfter(const std::string& text, const std::string& before,
                           const std::string& after) {
        // Gives -1 when either phrase is missing or the text between them is no numeral; longPoems
        // treats that as a note that does not say enough.
        size_t a = text.find(before);
        if (a == std::string::npos) return -1;
        a += before.size();
        size_t b = text.find(after, a);
        if (b == std::string::npos) return -1;
        return chineseValue(text.substr(a, b - a));
    }

    void restated(const std::string& note, const std::string& at) {
        std::string again = restatedOpening(note);
        if (!again.empty())
            problem("restated-note", at + " says \"" + again + "\" again: \"" + note + "\"");
    }

    void problem(const std::string& rule, const std::string& detail) {
        report_.problem(file_, rule, detail);
    }
    // One entry for each poem read, not just for parts of long ones, in playing order; longPoems
    // relies on that order.
    std::vector<Part> parts_;
    std::string file_;
    Report& report_;
};

}  // namespace

size_t charCount(const std::string& text) {
    return chars(text).size();
}

// Returns "" when each character has three bytes, and for an empty text too, so callers that must
// refuse empty text test for it separately.
std::string firstNotThreeByte(const std::string& text) {
    for (const std::string& ch : chars(text))
        if (ch.size() != 3) return ch;
    return {};
}

// Looks within one paragraph at a time for a poet's name introduced a second time, and returns the
// words that repeat it, or "" when there are none.
std::string restatedOpening(const std::string& note) {
    for (const std::string& paragraph : splitLikeGame(note, "\n")) {
        std::string name = content::openingName(paragraph);
        if (name.empty()) continue;
        // The search starts past the length of the name, so the introduction that opens the
        // paragraph does not match itself.
        for (const std::string& again : {name + "字", name + "，字", name + "（"})
            if (paragraph.find(again, name.size()) != std::string::npos) return again;
    }
    return {};
}

// Leaves out an empty last piece but keeps empty ones elsewhere: "a|b|" gives a and b, "a||b"
// gives a, an empty piece and b.
std::vector<std::string> splitLikeGame(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    // An empty separator would be found at `p` again and again without moving on, so the loop
    // would not end.
    if (text.empty() || separator.empty()) return out;
    size_t p = 0;
    for (;;) {
        size_t at = text.find(separator, p);
        if (at == std::string::npos) break;
        out.push_back(text.substr(p, at - p));
        p = at + separator.size();
    }
    if (p < text.size()) out.push_back(text.substr(p));
    return out;
}

// Stops at the first obstacle to reading the file, and otherwise runs the three checks over one
// connection. The handle is closed on each way out after the open.
void checkDatabase(const std::string& assets, const std::string& name, Report& report) {
    std::string path = assets + "/" + name;
    if (!std::filesystem::exists(path)) {
        report.problem(name, "missing-file", "the content database is missing");
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it must be read before the close.
        report.problem(name, "database-open", sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // SQLite reads the file only when a statement needs it, so a file that is no database can
    // still open without error. This first query brings that out as one report instead of a
    // failure for each table.
    Query probe = run(db, "select count(*) from sqlite_master");
    if (!probe.ok) {
        report.problem(name, "database-open", probe.error);
        sqlite3_close(db);
        return;
    }
    DatabaseCheck check(name, report);
    check.poems(db);
    check.quiz(db);
    check.fillin(db);
    sqlite3_close(db);
}

}  // namespace lint
