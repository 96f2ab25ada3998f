/*
 * Turns two text files of poems into one list of Poem records. readCorpus has readEntries cut each
 * file into entries at its separator lines, then hands the entries to parseEntry, which takes
 * title, author and dates from the head and makes poems of the rest. The poems vector is passed
 * along and grows across both files, and its size gives each new poem its order. splitClauses and
 * boardable are also callable from outside, so clauses can be cut and judged again by the same
 * rules when a poem's text changes.
 */
#include "tools/content/corpus.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "tools/content/text_util.h"

namespace content {
namespace {

std::string stripColours(const std::string& line) {
    static const std::regex escapes("\x1b\\[[0-9;]*m");
    return std::regex_replace(line, escapes, "");
}

// The percent sign must be the very first byte: an indented one is text, and so is "%%", because
// something is left after the first sign.
bool isSeparator(const std::string& line) {
    return !line.empty() && line[0] == '%' && trim(line.substr(1)).empty();
}

// Maps "９５４" to "954". Hyphens become a dash, so a value that still holds one fails the
// digits-only test in parseEntry.
std::string fullWidthDigits(const std::string& text) {
    std::string out;
    for (const std::string& ch : utf8Chars(text)) {
        char32_t c = codePoint(ch);
        if (c >= 0xFF10 && c <= 0xFF19)
            out += static_cast<char>('0' + (c - 0xFF10));
        else if (ch == "－" || ch == "-")
            out += "—";
        else
            out += ch;
    }
    return out;
}

// "其一" … "其十" standing alone on a line: the heading of one poem of a group.
bool isGroupHeading(const std::string& line) {
    std::vector<std::string> chars = utf8Chars(line);
    if (chars.size() < 2 || chars[0] != "其") return false;
    // The search compares bytes, but a whole UTF-8 character can match only at a character
    // boundary. Any run of numerals passes, so "其十二" is a heading too, while a lone "其" is not.
    const std::string numerals = "一二三四五六七八九十";
    for (size_t i = 1; i < chars.size(); ++i)
        if (numerals.find(chars[i]) == std::string::npos) return false;
    return true;
}

struct RawEntry {
    std::vector<std::string> lines;
    int firstLine = 0;
};

std::vector<RawEntry> readEntries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot read the poem corpus");
    // Starts with one open entry, so text before the first separator is kept.
    std::vector<RawEntry> entries(1);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested before the colour codes are stripped, so a separator has to be free of them.
        if (isSeparator(line)) {
            entries.emplace_back();
            continue;
        }
        // Counted from 1, and taken from the first line after the separator even when that line is
        // blank. Error messages of parseEntry point here.
        if (entries.back().lines.empty()) entries.back().firstLine = number;
        entries.back().lines.push_back(stripColours(line));
    }
    // Separators in a row, or one at the end of the file, leave entries without text. They are
    // dropped here, so parseEntry gets at least one line that is not blank.
    std::vector<RawEntry> out;
    for (RawEntry& e : entries) {
        bool empty = true;
        for (const std::string& l : e.lines)
            if (!trim(l).empty()) empty = false;
        if (!empty) out.push_back(std::move(e));
    }
    return out;
}

void parseEntry(const RawEntry& entry, const std::string& path, const std::string& source,
                std::vector<Poem>& poems) {
    auto fail = [&](const std::string& why) {
        throw ContentError(path, "line " + std::to_string(entry.firstLine) + ": " + why);
    };
    size_t i = 0;
    while (i < entry.lines.size() && trim(entry.lines[i]).empty()) ++i;
    if (i + 1 >= entry.lines.size()) fail("an entry needs a title line and an author line");
    std::string titleLine = trim(entry.lines[i]);
    std::string authorLine = trim(entry.lines[i + 1]);
    // The full-width colon is several bytes in a char regex, so it stands in an alternation and
    // not in a bracket set. The title group is greedy and runs to the last 》 of the line.
    static const std::regex titleRe("^(?:题目(?::|：))?《(.+)》(.*)$");
    static const std::regex authorRe("^作者(?::|：)(.+)$");
    std::smatch m;
    if (!std::regex_match(titleLine, m, titleRe)) fail("no 《title》 in \"" + titleLine + "\"");
    // m points into titleLine, so title and extra are copied out before the author match reuses m.
    std::string title = m[1];
    std::string extra = trim(std::string(m[2]));
    if (!std::regex_match(authorLine, m, authorRe)) fail("no author in \"" + authorLine + "\"");
    std::string author = trim(std::string(m[1]));
    std::string dates, note;
    size_t open = author.find("（");
    if (open == std::string::npos) open = author.find("《");
    if (open != std::string::npos) {
        std::string rest = author.substr(open);
        author = trim(author.substr(0, open));
        static const std::regex datesRe("^（(.+)－(.+)）$");
        auto digits = [](const std::string& s) {
            return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        };
        std::string born, died;
        if (std::regex_match(rest, m, datesRe)) {
            born = fullWidthDigits(std::string(m[1]));
            died = fullWidthDigits(std::string(m[2]));
        }
        // "（９５４－１００１）" gives "954—1001". If either side is not all digits, as in "（？－７６０）", the
        // whole rest is kept as a note, brackets included.
        if (digits(born) && digits(died))
            dates = born + "—" + died;
        else
            note = rest;
    }
    if (author.empty()) fail("empty author");

    std::vector<std::string> body(entry.lines.begin() + static_cast<long>(i) + 2,
                                  entry.lines.end());
    // A poem "with preface" gives the preface first, then a blank line, then the poem.
    if (size_t p = title.find("・并序"); p != std::string::npos) {
        title.erase(p);
        // Finds the last blank line that still has text after it, so blank lines inside the
        // preface or at the end do no harm. With preface, blank, verse, verse, blank it is index 1
        // and the poem starts at index 2. The poem itself must hold no blank line, or its start
        // would go with the preface.
        size_t lastBlank = std::string::npos;
        for (size_t k = 0; k < body.size(); ++k) {
            bool later = false;
            for (size_t j = k + 1; j < body.size(); ++j)
                if (!trim(body[j]).empty()) later = true;
            if (trim(body[k]).empty() && later) lastBlank = k;
        }
        if (lastBlank == std::string::npos) fail("a preface without the blank line after it");
        body.erase(body.begin(), body.begin() + static_cast<long>(lastBlank) + 1);
    }
    // "《感遇》其一" becomes "感遇・其一". Other text after the title is ignored.
    std::string groupTitle = title;
    if (startsWith(extra, "其")) groupTitle = title + "・" + extra;

    std::string heading;
    std::vector<std::string> lines;
    // Makes one poem of the lines gathered since the last heading. It does nothing when there are
    // none, so a heading right after the author line yields no empty poem.
    auto flush = [&]() {
        if (lines.empty()) return;
        Poem poem;
        poem.source = source;
        poem.title = heading.empty() ? groupTitle : title + "・" + heading;
        poem.author = author;
        poem.sourceTitle = poem.title;
        poem.sourceAuthor = author;
        poem.dynasty = source == "song100" ? "宋" : "唐";
        poem.lifeDates = dates;
        poem.authorNote = note;
        for (const std::string& l : lines)
            for (std::string& c : splitClauses(l)) poem.clauses.push_back(std::move(c));
        poem.boardable = boardable(poem.clauses);
        poem.order = static_cast<int>(poems.size());
        poems.push_back(std::move(poem));
        lines.clear();
    };
    for (const std::string& raw : body) {
        std::string line = trim(raw);
        if (line.empty()) continue;
        if (isGroupHeading(line)) {
            // Must run before heading changes, since the gathered lines belong to the previous
            // heading.
            flush();
            heading = line;
            continue;
        }
        lines.push_back(line);
    }
    flush();
}

}  // namespace

bool boardable(const std::vector<std::string>& clauses) {
    if (clauses.empty()) return false;
    for (const std::string& c : clauses) {
        std::vector<std::string> chars = utf8Chars(c);
        // The count includes the closing mark: a five-character line counts 6.
        if (chars.size() < 2 || chars.size() > 9) return false;
        // Leaves out the last character, which splitClauses has made a mark. The size test turns
        // away ideographs that take four bytes in UTF-8.
        for (size_t k = 0; k + 1 < chars.size(); ++k)
            if (!isHan(chars[k]) || chars[k].size() != 3) return false;
    }
    return true;
}

std::vector<std::string> splitClauses(const std::string& line) {
    static const std::pair<const char*, const char*> marks[] = {
        {"：", "，"}, {"；", "。"}, {"、", "，"}, {",", "，"}, {".", "。"},
        {":", "，"},  {";", "。"},  {"?", "？"},  {"!", "！"}, {"…", "。"},
    };
    static const char* dropped[] = {"“",  "”",  "‘",  "’",  "「", "」",     "『", "』",
                                    "《", "》", "〈", "〉", " ",  "\u3000", "—"};
    std::vector<std::string> out;
    std::string current;
    for (std::string ch : utf8Chars(line)) {
        bool drop = false;
        for (const char* d : dropped)
            if (ch == d) drop = true;
        if (drop) continue;
        // No replacement is itself in the left column, so a character is mapped at most once
        // although the loop runs on.
        for (const auto& [from, to] : marks)
            if (ch == from) ch = to;
        if (isBoardMark(ch)) {
            if (current.empty()) {
                // A mark with nothing before it closes the previous clause more strongly.
                if (!out.empty() && isSentenceEnd(ch)) {
                    // "山，" followed by "。" becomes "山。". A comma in this place is dropped, and so
                    // is any mark that opens the line.
                    std::vector<std::string> prev = utf8Chars(out.back());
                    prev.back() = ch;
                    out.back() = join(prev, "");
                }
                continue;
            }
            out.push_back(current + ch);
            current.clear();
        } else {
            current += ch;
        }
    }
    // Text left without a mark at the end of the line still becomes a closed clause.
    if (!current.empty()) out.push_back(current + std::string(kMarkJu));
    return out;
}

std::string poemText(const std::vector<std::string>& clauses) {
    std::string out;
    for (const std::string& c : clauses) {
        out += c;
        std::vector<std::string> chars = utf8Chars(c);
        if (!chars.empty() && isSentenceEnd(chars.back())) out += "\n";
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::vector<Poem> readCorpus(const std::string& folder) {
    std::vector<Poem> poems;
    // This order fixes Poem::order: all of tang300 comes before song100.
    for (const char* source : {"tang300", "song100"}) {
        std::string path = folder + "/" + source;
        std::vector<RawEntry> entries = readEntries(path);
        size_t before = poems.size();
        for (const RawEntry& e : entries) parseEntry(e, path, source, poems);
        // Counts poems, not entries, since one entry can give several. A file cut short fails here
        // instead of passing as a small corpus.
        if (poems.size() - before < 50)
            throw ContentError(path, "holds " + std::to_string(poems.size() - before) +
                                         " poems; expected at least 50");
    }
    return poems;
}

}  // namespace content
