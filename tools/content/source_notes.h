#pragma once

#include "tools/content/catalog.h"
#include "tools/content/convert.h"
#include "tools/content/corrections.h"
#include "tools/content/cross_check.h"
#include "tools/content/phrase_table.h"
#include "tools/content/second_corpus.h"

// The notes the second corpus gives for what ships: the poem's form by its name, its prologue,
// the poet's biography in classical Chinese. Nothing here is written by the builder.
namespace content {

// Fills catalog.facts and catalog.biographies for catalog.shipped, whose cross-check is given,
// and applies the list's prologue fixes; one that changes nothing is stale (ContentError). The
// biographies are simplified through our phrase table, then OpenCC.
void addSourceNotes(Catalog& catalog, const CrossCheck& check, const SecondCorpus& second,
                    const Converter& simplify, const PhraseTable& simplifiedPhrases,
                    const std::vector<Correction>& list, const std::string& listPath);

// The opening sentences of a biography (already simplified), at most `most` characters, without
// the editors' notes on the collection ("今编诗一卷", "以…为底本") and without citations in
// brackets. A first sentence longer than `most` is cut at its last comma that fits.
std::string shortBiography(const std::string& text, size_t most);

// The name a note opens with: "钱起" of "钱起，字仲文", "林逋" of "林逋（九六八～一○二八）"; empty
// when the note opens otherwise.
std::string openingName(const std::string& note);

// The opening sentences of a text, at most `most` characters (at least one sentence, cut at a
// comma when it alone is too long).
std::string openingSentences(const std::string& text, size_t most);

}  // namespace content
