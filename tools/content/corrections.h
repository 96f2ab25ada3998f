#pragma once

#include <string>
#include <vector>

#include "tools/content/corpus.h"

// The reviewed correction list: one line per fix or per known variant reading, tab-separated
//
//   WHERE  FIELD  FROM  TO  WHY
//
// WHERE is "title/author" as the first corpus names the poem, or "*/author" for every poem of
// that author. FIELD is one of
//   text      replace FROM by TO in the poem's lines (marks included)
//   title     the poem's title becomes TO
//   author    the poem's author becomes TO
//   dates     the author's life dates become TO ("974—1020")
//   split     the poem is two: the second starts with the line FROM; TO is "TITLE1|TITLE2"
//   variant   the first corpus reads FROM where the second reads TO, and stays as it is
//   unmatched the second corpus does not hold the poem (FROM and TO are "-")
//   prologue  replace FROM by TO in the prologue the second corpus gives the poem; "-" and "-"
//             drop the prologue. "*/*" names every poem.
namespace content {

struct Correction {
    int line = 0;
    std::string title;  // "*" for every poem of the author
    std::string author;
    std::string field;
    std::string from;
    std::string to;
    std::string why;

    // A fix of the first corpus, applied as it is read.
    bool isFix() const { return field != "variant" && field != "unmatched" && field != "prologue"; }
    bool names(const Poem& p) const {
        return (title == "*" || title == p.sourceTitle) &&
               (author == "*" || author == p.sourceAuthor);
    }
};

// Throws ContentError naming the file and line of a malformed entry.
std::vector<Correction> readCorrections(const std::string& path);
std::vector<Correction> parseCorrections(const std::string& text, const std::string& file);

// Applies every fix in list order. A fix that changes nothing is a stale entry: ContentError.
void applyCorrections(std::vector<Poem>& poems, const std::vector<Correction>& list,
                      const std::string& file);

}  // namespace content
