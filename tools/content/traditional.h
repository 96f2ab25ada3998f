#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/convert.h"
#include "tools/content/phrase_table.h"

// The traditional copy. A poem line is taken from the traditional source wherever the
// cross-check aligned it; everything else goes through OpenCC with a phrase table of ours in
// front (征人, 长干, 钟山, 余 as "I" …). Characters with more than one traditional form that
// neither the source, our table nor one of OpenCC's phrases settled are listed.
namespace content {

// The simplified characters that stand for two or more traditional ones (干: 乾 幹 干).
const std::set<std::string>& oneToMany();

class Traditional {
  public:
    Traditional(const Converter& toTraditional, const Converter& toSimplified,
                std::vector<Phrase> phrases);

    // Prose, names and titles.
    std::string text(const std::string& simplified) const;
    // A poem's text, character for character. `source` holds, per ideograph, the traditional
    // source's own character (0 where none); a one-to-many character the source does not
    // settle is decided by our table or OpenCC's phrases, else listed as unsettled under
    // `where`.
    std::string line(const std::string& simplified, const std::string& where,
                     const std::u32string* source = nullptr) const;
    // Remembers a poem line's source characters, so that the same line met again (as a quiz
    // option, a fill-in answer) is written the same way.
    void learn(const std::string& simplified, const std::u32string& source);
    std::string chars(const std::string& simplified) const {
        return toTraditional_.sameLength(simplified);
    }

    // "where: 干 in 长干行" for every occurrence left unsettled, in the order met; no repeats.
    const std::vector<std::string>& unsettled() const { return unsettled_; }

  private:
    const Converter& toTraditional_;
    const Converter& toSimplified_;
    PhraseTable phrases_;
    std::map<std::string, std::u32string> learned_;
    mutable std::vector<std::string> unsettled_;
    mutable std::set<std::string> seen_;
};

}  // namespace content
