#pragma once

#include <string>
#include <vector>

#include "tools/content/convert.h"

// A reviewed phrase table in front of one of OpenCC's conversions: where OpenCC's default is
// wrong for a phrase, our reading wins.
namespace content {

struct Phrase {
    std::string from;
    std::string to;
    std::string wrong;  // what OpenCC alone writes, where the table says so
};

// The traditional copy's table: "简体<TAB>繁體<TAB>why" a line. Throws ContentError naming the
// line of a bad entry.
std::vector<Phrase> readPhraseTable(const std::string& path);
// The simplified copy's table: "繁體<TAB>简体<TAB>OpenCC's wrong form<TAB>why" a line, the
// three forms of the same length.
std::vector<Phrase> readSimplifiedTable(const std::string& path);

class PhraseTable {
  public:
    explicit PhraseTable(std::vector<Phrase> phrases);

    struct Piece {
        std::string text;  // our reading of a phrase, or the text between two phrases
        bool fromTable;
    };
    // The text cut into our phrases, already converted, and the runs between them; the longest
    // phrase wins where two begin at the same place.
    std::vector<Piece> pieces(const std::string& text) const;
    // Our phrases, then OpenCC on the rest.
    std::string convert(const std::string& text, const Converter& converter) const;

    const std::vector<Phrase>& phrases() const { return phrases_; }

  private:
    std::vector<Phrase> phrases_;
};

}  // namespace content
