/*
 * Gives shipped poems their facts (form, prologue, anthology flag) and their authors a short
 * classical biography, all drawn from the second corpus. addSourceNotes walks the poems beside
 * their cross-check entries, patches prologues from the correction list, picks one biography per
 * author and passes its simplified text to shortBiography. There the order of steps counts: blanks
 * go first, then editors' readings, then citations, then the split into sentences, which are
 * filtered and taken up to the limit. Limits count characters, not bytes.
 */
#include "tools/content/source_notes.h"

#include <algorithm>

#include "tools/content/text_util.h"

namespace content {
namespace {

// The order here is the order in the joined form: tags 乐府 and 五言绝句 give "五言绝句・乐府" whichever comes
// first in the source. Tags not listed are ignored.
const char* const kForms[] = {"五言绝句", "七言绝句", "五言律诗", "七言律诗",
                              "五言古诗", "七言古诗", "五言排律", "乐府"};

// Sentences that speak of the collection rather than of the poet.
const char* const kEditorial[] = {"今编", "今录", "今存", "存诗", "补诗", "底本", "校以", "参校",
                                  "校本", "辑得", "新辑", "编为", "另编", "附于", "据",   "编诗"};

std::vector<std::string> sentences(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    std::vector<std::string> cs = utf8Chars(text);
    for (size_t i = 0; i < cs.size(); ++i) {
        current += cs[i];
        if (cs[i] == "。" || cs[i] == "！" || cs[i] == "？") {
            // A quotation that closes with the sentence closes in it: "…不得志殁。”".
            while (i + 1 < cs.size() && cs[i + 1] == "”") current += cs[++i];
            out.push_back(current);
            current.clear();
        }
    }
    // Text after the last end mark still counts as a sentence and gets the missing "。", so callers
    // can rely on a closing mark.
    if (!trim(current).empty()) out.push_back(current + "。");
    return out;
}

// Blanks go from inside the text too, not just its ends, so they neither use up the length limit
// nor stand between an editors' bracket and the character it replaces.
std::string clean(const std::string& text) {
    std::string out;
    for (const std::string& ch : utf8Chars(text))
        if (ch != "\u3000" && ch != " " && ch != "\n" && ch != "\r" && ch != "\t") out += ch;
    return out;
}

// Removes bracketed citations: "（《宋史》卷四五七有传）", "（同上书卷一九一）".
std::string withoutCitations(const std::string& text) {
    std::vector<std::string> cs = utf8Chars(text);
    std::string out;
    for (size_t i = 0; i < cs.size(); ++i) {
        if (cs[i] != "（") {
            out += cs[i];
            continue;
        }
        // Finds the matching bracket by depth, so a bracket nested in a citation does not end it
        // early.
        size_t close = i + 1;
        int depth = 1;
        std::string inside;
        for (; close < cs.size() && depth; ++close) {
            if (cs[close] == "（") ++depth;
            if (cs[close] == "）") --depth;
            if (depth) inside += cs[close];
        }
        bool citation =
            inside.find("《") != std::string::npos || inside.find("卷") != std::string::npos ||
            inside.find("见") != std::string::npos || inside.find("据") != std::string::npos;
        // Landing on the closing bracket lets the loop step past it. For a bracket that is no
        // citation only "（" is copied here and its content is read on normally, so a citation
        // nested inside is still removed, while life dates such as "（九六八～一○二八）" stay.
        if (citation)
            i = close - 1;
        else
            out += cs[i];
    }
    return out;
}

// Needs a sentence that is not empty and `most` of at least 1. The comma itself is dropped and "。"
// takes its place, so the result stays within `most`: with 10, "钱起，字仲文，吴兴人也。" is cut at index 6
// and gives "钱起，字仲文。".
std::string cutAtComma(const std::string& sentence, size_t most) {
    std::vector<std::string> cs = utf8Chars(sentence);
    size_t cut = 0;
    for (size_t i = 0; i < cs.size() && i < most; ++i)
        if (cs[i] == "，" || cs[i] == "；") cut = i;
    // With no comma to cut at, one place is kept free for the closing mark.
    if (cut == 0) cut = std::min(most, cs.size()) - 1;
    cs.resize(cut);
    // Never leave a quotation open.
    int open = 0;
    size_t lastOpen = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
        if (cs[i] == "“") {
            ++open;
            lastOpen = i;
        } else if (cs[i] == "”") {
            --open;
        }
    }
    // Goes back to before the unclosed quotation and then drops the punctuation that led into it,
    // so that "曰：“…" ends as "曰。".
    if (open > 0) {
        cs.resize(lastOpen);
        while (!cs.empty() && (cs.back() == "，" || cs.back() == "：" || cs.back() == "；"))
            cs.pop_back();
    }
    return join(cs, "") + "。";
}

std::string takeSentences(const std::vector<std::string>& list, size_t most) {
    std::string out;
    for (const std::string& s : list) {
        // Only the first sentence may be cut. A later one that does not fit ends the text, even if
        // a shorter one follows: lengths 60, 70 and 40 with a limit of 150 give the first two, 130
        // characters.
        if (out.empty() && utf8Length(s) > most) return cutAtComma(s, most);
        if (utf8Length(out) + utf8Length(s) > most) break;
        out += s;
    }
    return out;
}

}  // namespace

std::string openingName(const std::string& note) {
    std::vector<std::string> cs = utf8Chars(note);
    // A name has two to five ideographs, so its closing mark must stand at index 2 to 5. In
    // "钱起，字仲文" it is at index 2, and the two characters before it are the name.
    for (size_t k = 0; k < cs.size() && k <= 5; ++k) {
        if (k >= 2 && (cs[k] == "，" || cs[k] == "（" || cs[k] == "："))
            return join(std::vector<std::string>(cs.begin(), cs.begin() + static_cast<long>(k)),
                        "");
        if (!isHan(cs[k])) break;
    }
    return {};
}

// Unlike shortBiography, this keeps citations, editors' brackets and sentences about the
// collection.
std::string openingSentences(const std::string& text, size_t most) {
    return takeSentences(sentences(clean(text)), most);
}

// "朕未[尝]常弃卿": the editors' reading in brackets stands for the character after it.
std::string withEditorsReadings(const std::string& text) {
    std::vector<std::string> cs = utf8Chars(text);
    std::string out;
    for (size_t i = 0; i < cs.size(); ++i) {
        // Only a single bracketed character with another after it is a reading; other brackets are
        // copied as they are. The example above becomes "朕未尝弃卿".
        if (cs[i] == "[" && i + 3 < cs.size() && cs[i + 2] == "]") {
            out += cs[i + 1];
            i += 3;  // the bracket, its character, the bracket and the character it replaces
            continue;
        }
        out += cs[i];
    }
    return out;
}

std::string shortBiography(const std::string& text, size_t most) {
    std::vector<std::string> kept;
    // Citations are removed before the split, so that an end mark inside one does not break a
    // sentence in two.
    std::vector<std::string> all = sentences(withoutCitations(withEditorsReadings(clean(text))));
    // Taken from the first sentence before any filtering. When it is empty, the search for a
    // joined second entry is off.
    std::string name = all.empty() ? std::string() : openingName(all[0]);
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& s = all[i];
        // The source joins two entries for some poets, the second from the name on ("钱起字
        // 仲文，吴兴人。"): the first is kept.
        if (i > 0 && !name.empty() &&
            (startsWith(s, name + "，") || startsWith(s, name + "字") ||
             startsWith(s, name + "（")))
            break;
        bool editorial = false;
        for (const char* e : kEditorial) editorial = editorial || s.find(e) != std::string::npos;
        // "诗六首。", "集五卷。": counts of the collection, not facts of the poet.
        std::vector<std::string> cs = utf8Chars(s);
        // The length includes the end mark, and the limit of 8 spares longer sentences that merely
        // begin with one of these characters.
        if (cs.size() <= 8 && (cs[0] == "诗" || cs[0] == "集" || cs[0] == "存")) editorial = true;
        // Characters beyond the basic plane are missing from the game's fonts.
        if (!allThreeByte(s)) editorial = true;
        // ASCII letters and digits take one byte, so a sentence holding one is dropped by the test
        // above as well. A dropped sentence does not end the text; later ones can still fill the
        // limit.
        if (!editorial) kept.push_back(s);
    }
    return takeSentences(kept, most);
}

void addSourceNotes(Catalog& catalog, const CrossCheck& check, const SecondCorpus& second,
                    const Converter& simplify, const PhraseTable& simplifiedPhrases,
                    const std::vector<Correction>& list, const std::string& listPath) {
    // Counts what each correction changed over all poems, for the stale check at the end.
    std::vector<int> used(list.size(), 0);
    // Poems and cross-check entries are paired by index, so both lists must be in the same order.
    for (size_t i = 0; i < catalog.shipped.size() && i < check.sources.size(); ++i) {
        const Poem& p = *catalog.shipped[i];
        const auto& found = check.sources[i];
        PoemFacts facts;
        if (auto it = found.find("唐诗三百首"); it != found.end()) {
            facts.anthology = true;
            std::vector<std::string> forms;
            for (const char* f : kForms)
                if (std::find(it->second->tags.begin(), it->second->tags.end(), f) !=
                    it->second->tags.end())
                    forms.push_back(f);
            facts.form = join(forms, "・");
        }
        if (auto it = found.find("水墨唐诗"); it != found.end()) {
            facts.prologue = clean(it->second->prologue);
            // Fixes apply in list order to the cleaned prologue, so `from` must be written without
            // blanks and must match what earlier fixes left.
            for (size_t k = 0; k < list.size(); ++k) {
                const Correction& c = list[k];
                if (c.field != "prologue" || !c.names(p)) continue;
                // "-" removes the whole prologue, whatever `from` says, and counts as used only if
                // there was one to remove.
                if (c.to == "-") {
                    used[k] += !facts.prologue.empty();
                    facts.prologue.clear();
                } else if (facts.prologue.find(c.from) != std::string::npos) {
                    replaceAll(facts.prologue, c.from, c.to);
                    ++used[k];
                }
            }
        }
        // Keyed by the poem's address, so the poems must stay where they are while the facts are
        // in use. A poem found in neither source gets an entry with default facts.
        catalog.facts[&p] = facts;

        // The first biography found for an author stays. A poem that yields none leaves the author
        // open, so a later poem, perhaps with life dates, can still supply it.
        if (catalog.biographies.count(p.author)) continue;
        const auto& poets = p.dynasty == "宋" ? second.songPoets : second.tangPoets;
        auto it = poets.find(p.author);
        if (it == poets.end()) continue;
        // Homonyms and editors' notes share a name: a biography that opens with the name, and
        // with the poet's dates where the first corpus gives them, is the one.
        const Biography* chosen = nullptr;
        for (const Biography& b : it->second) {
            std::string opening = simplify.sameLength(b.text);
            if (!startsWith(opening, p.author + "，") && !startsWith(opening, p.author + "（"))
                continue;
            // The first entry that opens with the name is the fallback; one whose dates match
            // replaces it and ends the search.
            if (!chosen) chosen = &b;
            if (!p.lifeDates.empty() && datesOfBiography(b.text) == p.lifeDates) {
                chosen = &b;
                break;
            }
        }
        if (!chosen) continue;
        // Simplified before it is shortened, because the editorial words and the name are matched
        // in simplified characters.
        std::string bio = shortBiography(simplifiedPhrases.convert(chosen->text, simplify), 150);
        if (bio.empty()) continue;
        catalog.biographies[p.author] = bio;
        // Kept unsimplified and uncut, but with blanks and editors' readings treated as in the
        // biography, so that stretches of the two correspond.
        catalog.biographySources[p.author] = withEditorsReadings(clean(chosen->text));
    }
    // Checked only after all poems, since any of them may use a fix. A fix for a poem that was not
    // visited counts as stale too.
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].field == "prologue" && !used[k])
            throw ContentError(listPath, "line " + std::to_string(list[k].line) +
                                             ": the prologue fix of " + list[k].title + "/" +
                                             list[k].author + " finds nothing to change");
}

}  // namespace content
