#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/content/corpus.h"
#include "tools/content/corrections.h"
#include "tools/content/second_corpus.h"

// Aligns every poem of the first corpus with the second corpus and lists where they disagree.
namespace content {

struct Disagreement {
    std::string title;  // the poem as the first corpus names it (the correction list's WHERE)
    std::string author;
    std::string field;   // "text", "title", "author", "dates" or "unmatched"
    std::string ours;    // the first corpus's reading, with one character around it for text
    std::string theirs;  // the second corpus's reading at the same place

    // The disagreement as a line of the correction list, for a reviewer to settle.
    std::string listLine() const;
};

// Written variants of a character, each to the form we use.
using VariantTable = std::map<std::string, std::string>;
VariantTable readVariants(const std::string& path);

struct CrossCheck {
    std::vector<const SourcePoem*> matches;  // one per poem; null when the poem was not found
    // One per poem, one per clause, one per ideograph of the clause: the traditional character
    // of the matched text where the two agree, 0 where they do not align.
    std::vector<std::vector<std::u32string>> traditional;
    // One per poem: the same poem in each collection that holds it whole, by collection name.
    std::vector<std::map<std::string, const SourcePoem*>> sources;
    std::vector<Disagreement> disagreements;
};

CrossCheck crossCheck(const std::vector<const Poem*>& poems, const SecondCorpus& second,
                      const VariantTable& variants);

// The disagreements that no variant or unmatched line of the list settles. (A fix that was
// applied has already made its disagreement go away.)
std::vector<Disagreement> unsettled(const std::vector<Disagreement>& found,
                                    const std::vector<Correction>& list);

// The variant and unmatched lines naming a checked poem that settle none of the disagreements
// found: a reading the poem no longer has (mended since, or never there), each a stale entry
// that would keep a reviewed reading on the list after the text changed. Lines of poems that
// were not checked (not shipped) are kept for the day they are.
std::vector<const Correction*> staleSettlements(const std::vector<Disagreement>& found,
                                                const std::vector<Correction>& list,
                                                const std::vector<const Poem*>& checked);

// The life dates a biography of the second corpus opens with, as "954—1001", or empty.
std::string datesOfBiography(const std::string& text);

}  // namespace content
