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
// neither the source, our table nor one of OpenCC's phrases settled are listed. Prose that
// quotes a poem line writes it as the line is written, and prose taken from a traditional
// source (a biography) takes the source's own forms (后 the empress, 一云 "one says", 辟 "to
// appoint").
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
    // Remembers a passage of traditional prose and its simplified text (of the same number of
    // characters), so that prose made from it (a biography, a riddle clue) takes its forms.
    void learnProse(const std::string& simplified, const std::string& source);
    std::string chars(const std::string& simplified) const {
        return toTraditional_.sameLength(simplified);
    }

    // "where: 干 in 长干行" for every occurrence left unsettled, in the order met; no repeats.
    const std::vector<std::string>& unsettled() const { return unsettled_; }

  private:
    // Our table's pieces converted, character by character, and which the table settled.
    void convertPieces(const std::string& simplified, std::vector<std::string>& converted,
                       std::vector<bool>& byTable) const;
    // The learned line a run of prose ideographs quotes (its text with its mark), or empty.
    std::string quotedLine(const std::string& run) const;
    // The source's character at ours[at], from a learned passage holding the text around it,
    // or empty.
    std::string proseSource(const std::vector<std::string>& ours, size_t at) const;

    const Converter& toTraditional_;
    const Converter& toSimplified_;
    PhraseTable phrases_;
    std::map<std::string, std::u32string> learned_;
    struct Passage {
        std::vector<std::string> simplified, source;
    };
    std::vector<Passage> passages_;
    // The first four simplified characters of every place in a passage: (passage, place).
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> passageIndex_;
    mutable std::vector<std::string> unsettled_;
    mutable std::set<std::string> seen_;
};

}  // namespace content
