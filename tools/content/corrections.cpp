/*
 * Reads the tab-separated correction list and carries out its fixes on the poems. parseCorrections
 * checks the form of each line and stops at the first bad one, so applyCorrections can rely on
 * known fields and well-formed splits. Entries that are not fixes are parsed here too but passed
 * over when the list is applied. Fixes run one after another on the same vector, so a later one
 * sees what earlier ones left.
 */
#include "tools/content/corrections.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/content/text_util.h"

namespace content {
namespace {

// The last three are the names isFix() turns away. Any other name added here counts as a fix and
// needs its own branch in applyCorrections, or its entries end in the "finds nothing to change"
// error.
const char* const kFields[] = {"text",  "title",   "author",    "dates",
                               "split", "variant", "unmatched", "prologue"};

std::string joined(const Poem& p) {
    return join(p.clauses, "");
}

}  // namespace

std::vector<Correction> parseCorrections(const std::string& text, const std::string& file) {
    std::vector<Correction> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw ContentError(file, "line " + std::to_string(number) + ": " + why);
        };
        std::vector<std::string> f = tabFields(line);
        if (f.size() != 5) fail("wants WHERE FIELD FROM TO WHY, five tab-separated columns");
        Correction c;
        c.line = number;
        // The first slash divides the two names, so a title cannot contain one.
        size_t slash = f[0].find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == f[0].size())
            fail("WHERE is title/author");
        c.title = f[0].substr(0, slash);
        c.author = f[0].substr(slash + 1);
        c.field = f[1];
        c.from = f[2];
        c.to = f[3];
        c.why = f[4];
        bool known = false;
        for (const char* k : kFields) known = known || c.field == k;
        if (!known) fail("unknown field \"" + c.field + "\"");
        if (c.field == "split" && c.to.find('|') == std::string::npos)
            fail("a split names the two titles as TITLE1|TITLE2");
        // Equal columns are allowed for "unmatched", and for a "prologue" whose two columns are
        // both "-".
        if (c.from == c.to && c.field != "unmatched" && !(c.field == "prologue" && c.to == "-"))
            fail("FROM and TO are the same");
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Correction> readCorrections(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot read the correction list");
    std::stringstream s;
    s << in.rdbuf();
    return parseCorrections(s.str(), path);
}

void applyCorrections(std::vector<Poem>& poems, const std::vector<Correction>& list,
                      const std::string& file) {
    for (const Correction& c : list) {
        if (!c.isFix()) continue;
        int changed = 0;
        // Goes by index because a split inserts into the vector while it is being walked.
        for (size_t i = 0; i < poems.size(); ++i) {
            Poem& p = poems[i];
            // Matches the names as first read, so an entry still finds its poem after a title or
            // author fix. The FROM tests below use the current values: a second title fix must
            // start from the first one's TO.
            if (!c.names(p)) continue;
            if (c.field == "text") {
                // The clauses are joined, marks included, so FROM may run across a clause
                // boundary. Splitting again moves the boundaries when a fix adds or removes marks.
                std::string text = joined(p);
                if (text.find(c.from) == std::string::npos) continue;
                replaceAll(text, c.from, c.to);
                p.clauses = splitClauses(text);
                p.boardable = boardable(p.clauses);
                ++changed;
            } else if (c.field == "title") {
                if (p.title != c.from) continue;
                p.title = c.to;
                ++changed;
            } else if (c.field == "author") {
                if (p.author != c.from) continue;
                p.author = c.to;
                ++changed;
            } else if (c.field == "dates") {
                if (p.lifeDates != c.from) continue;
                p.lifeDates = c.to;
                ++changed;
            } else if (c.field == "split") {
                auto at =
                    std::find_if(p.clauses.begin(), p.clauses.end(), [&](const std::string& cl) {
                        // FROM is written without its mark: five characters match a clause of six.
                        return startsWith(cl, c.from) && utf8Length(cl) == utf8Length(c.from) + 1;
                    });
                // A match on the first clause would leave the first poem empty, so it does not
                // count.
                if (at == p.clauses.begin() || at == p.clauses.end()) continue;
                // The copy keeps sourceTitle and sourceAuthor, so later entries under the old name
                // reach both halves.
                Poem second = p;
                second.clauses.assign(at, p.clauses.end());
                p.clauses.erase(at, p.clauses.end());
                size_t bar = c.to.find('|');
                p.title = c.to.substr(0, bar);
                second.title = c.to.substr(bar + 1);
                p.boardable = boardable(p.clauses);
                second.boardable = boardable(second.clauses);
                // The insert can move the poems and leave p dangling, so everything written
                // through p comes before it.
                poems.insert(poems.begin() + static_cast<long>(i) + 1, std::move(second));
                ++changed;
                ++i;
            }
        }
        if (!changed)
            throw ContentError(file, "line " + std::to_string(c.line) + ": the " + c.field +
                                         " fix of " + c.title + "/" + c.author +
                                         " finds nothing to change");
    }
    // Splits shift the poems behind them, so the positions are numbered anew once all fixes are
    // done.
    for (size_t i = 0; i < poems.size(); ++i) poems[i].order = static_cast<int>(i);
}

}  // namespace content
