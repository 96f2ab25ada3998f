/*
 * Reads tab-separated phrase tables and cuts texts into table phrases and the runs between them.
 * Both readers go through tableLines, which keeps line numbers so that a bad entry can be named.
 * The constructor sorts the phrases longest first, pieces relies on that order to take its first
 * match, and convert passes only the runs outside the table to the converter.
 */
#include "tools/content/phrase_table.h"

#include <algorithm>
#include <fstream>

#include "tools/content/text_util.h"

namespace content {
namespace {

struct TableLine {
    int number;
    std::vector<std::string> fields;
};

// The tab-separated lines of a table, without comments and blank lines.
std::vector<TableLine> tableLines(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, std::string("cannot read the ") + what);
    std::vector<TableLine> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the skip, so comments and blank lines keep the numbers in step with the
        // file.
        ++number;
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        out.push_back({number, tabFields(line)});
    }
    return out;
}

}  // namespace

std::vector<Phrase> readPhraseTable(const std::string& path) {
    std::vector<Phrase> out;
    for (const TableLine& t : tableLines(path, "phrase table")) {
        const std::vector<std::string>& f = t.fields;
        if (f.size() != 3 || utf8Length(f[0]) != utf8Length(f[1]) || utf8Length(f[0]) < 1)
            throw ContentError(path, "line " + std::to_string(t.number) +
                                         ": wants SIMPLIFIED TRADITIONAL WHY, the first two of "
                                         "the same length");
        // The third column must be there but is dropped, and wrong stays empty because this table
        // has no such form.
        out.push_back({f[0], f[1], ""});
    }
    return out;
}

std::vector<Phrase> readSimplifiedTable(const std::string& path) {
    std::vector<Phrase> out;
    for (const TableLine& t : tableLines(path, "phrase table")) {
        const std::vector<std::string>& f = t.fields;
        if (f.size() != 4 || utf8Length(f[0]) < 1 || utf8Length(f[0]) != utf8Length(f[1]) ||
            utf8Length(f[0]) != utf8Length(f[2]) || f[1] == f[2])
            throw ContentError(path, "line " + std::to_string(t.number) +
                                         ": wants TRADITIONAL SIMPLIFIED WRONG WHY, the first "
                                         "three of the same length and the wrong form not ours");
        out.push_back({f[0], f[1], f[2]});
    }
    return out;
}

PhraseTable::PhraseTable(std::vector<Phrase> phrases) : phrases_(std::move(phrases)) {
    // Length is in bytes. The stable sort keeps entries of equal length in table order, so of two
    // with the same from the earlier wins.
    std::stable_sort(phrases_.begin(), phrases_.end(), [](const Phrase& a, const Phrase& b) {
        return a.from.size() > b.from.size();
    });
}

std::vector<PhraseTable::Piece> PhraseTable::pieces(const std::string& text) const {
    std::vector<Piece> out;
    std::string rest;
    for (size_t i = 0; i < text.size();) {
        const Phrase* hit = nullptr;
        for (const Phrase& ph : phrases_)
            if (text.compare(i, ph.from.size(), ph.from) == 0) {
                hit = &ph;
                break;
            }
        if (hit) {
            // The run goes out before the phrase that ended it, which keeps the pieces in text
            // order.
            if (!rest.empty()) out.push_back({rest, false});
            rest.clear();
            out.push_back({hit->to, true});
            i += hit->from.size();
        } else {
            // A UTF-8 character takes at most 4 bytes, so the window holds the next one whole.
            // Stepping by characters keeps a match from starting inside one.
            size_t n = utf8Chars(std::string_view(text).substr(i, 4)).front().size();
            rest += text.substr(i, n);
            i += n;
        }
    }
    if (!rest.empty()) out.push_back({rest, false});
    return out;
}

std::string PhraseTable::convert(const std::string& text, const Converter& converter) const {
    std::string out;
    for (const Piece& p : pieces(text)) out += p.fromTable ? p.text : converter.text(p.text);
    return out;
}

}  // namespace content
