/*
 * Compares poems with a second corpus and reports where the two differ. Checker prepares the
 * second corpus once, indexing its texts by the four characters that open a clause; check then
 * looks up candidates for a poem, aligns it with the likeliest and keeps the best. Each poem adds
 * one element to matches, sources and traditional, so these run parallel to the input, while
 * disagreements grows freely. crossCheck adds a comparison of life dates per author, and unsettled
 * and staleSettlements weigh the disagreements against the correction list.
 */
#include "tools/content/cross_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "tools/content/text_util.h"

namespace content {
namespace {

enum class Mark { None, Comma, Stop };

using CodeMap = std::unordered_map<char32_t, char32_t>;

// chars and after have the same length throughout. original is either empty or as long as chars,
// with 0 where the traditional line is too short to supply a character.
struct Text {
    std::u32string chars;     // ideographs only, variants read as their standard form
    std::u32string original;  // theirs: each ideograph as the traditional source writes it
    std::vector<Mark> after;  // the mark that follows each, if any
    std::vector<int> clause;  // ours: the clause each character belongs to
};

// Reduces marks to two strengths, so 。 against ？ is no difference, while ， against 。 is one.
Mark markOf(char32_t c) {
    switch (c) {
        case U'。':
        case U'？':
        case U'！':
        case U'；':
        case U'.':
        case U'?':
        case U'!':
        case U';':
            return Mark::Stop;
        case U'，':
        case U'、':
        case U'：':
        case U',':
        case U':':
            return Mark::Comma;
        default:
            return Mark::None;
    }
}

// Decodes UTF-8 one code point at a time; a broken byte reads as U+FFFD.
template <typename Each>
void eachCode(const std::string& s, Each each) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xE6 shifted right by 4 is 14, so three
        // bytes. A continuation byte in this place gives 0 and is read as broken.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            each(U'\uFFFD');
            ++i;
            continue;
        }
        each(codePoint(std::string_view(s).substr(i, n)));
        i += n;
    }
}

// Looks up once and does not follow chains: if A maps to B and B to C, A reads as B.
char32_t standard(const CodeMap& v, char32_t c) {
    auto it = v.find(c);
    return it == v.end() ? c : it->second;
}

// The second corpus's text, without its bracketed notes ("（一作…）"). `traditional` is the same
// text as the source writes it, character for character.
Text theirText(const std::vector<std::string>& lines, const std::vector<std::string>& traditional,
               const CodeMap& variants) {
    Text t;
    // Kept across lines, so a note that opens on one line and closes on a later one is skipped
    // whole.
    int depth = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        std::u32string original;
        if (l < traditional.size()) eachCode(traditional[l], [&](char32_t c) { original += c; });
        size_t at = 0;
        eachCode(line, [&](char32_t c) {
            // Matched by position in the line, so at counts brackets, marks and skipped notes as
            // well as ideographs.
            char32_t source = at < original.size() ? original[at] : 0;
            ++at;
            if (c == U'（' || c == U'(' || c == U'〔' || c == U'【') {
                ++depth;
            } else if (c == U'）' || c == U')' || c == U'〕' || c == U'】') {
                // A closing bracket without an opening one must not take the depth below zero, or
                // the next note would be read as text.
                depth = std::max(0, depth - 1);
            } else if (depth) {
            } else if (isHan(c)) {
                t.chars.push_back(standard(variants, c));
                if (!traditional.empty()) t.original.push_back(source);
                t.after.push_back(Mark::None);
            } else if (Mark m = markOf(c); m != Mark::None && !t.after.empty()) {
                // Of several marks in a row the strongest stays: a stop is not weakened by a comma
                // after it. Marks before the first ideograph are ignored.
                if (t.after.back() != Mark::Stop) t.after.back() = m;
            }
        });
    }
    return t;
}

Text ourText(const Poem& p, const CodeMap& variants) {
    Text t;
    for (size_t i = 0; i < p.clauses.size(); ++i) {
        eachCode(p.clauses[i], [&](char32_t c) {
            if (isHan(c)) {
                t.chars.push_back(standard(variants, c));
                t.after.push_back(Mark::None);
                // The index leads back to p.clauses, where textDisagreements finds the clause to
                // quote and alignedOriginal the string to fill.
                t.clause.push_back(static_cast<int>(i));
            } else if (!t.after.empty()) {
                t.after.back() = markOf(c);
            }
        });
    }
    return t;
}

// One step of the alignment: a character of both, of ours only, or of theirs only.
struct Step {
    int ours = -1;
    int theirs = -1;
};

// Longest common subsequence. Cell (i, j) holds the length shared by what remains of a from i and
// of b from j, with an extra row and column of zeros as the base. It is filled from the end so
// that the steps can be read off forwards. The cells are 16 bits wide, so the shorter text must
// stay below 65536 characters.
std::vector<Step> align(const Text& a, const Text& b, int& common) {
    size_t n = a.chars.size(), m = b.chars.size();
    std::vector<uint16_t> table((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return table[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a.chars[i] == b.chars[j] ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                : std::max(at(i + 1, j), at(i, j + 1));
    common = at(0, 0);
    std::vector<Step> steps;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.chars[i] == b.chars[j]) {
            steps.push_back({static_cast<int>(i++), static_cast<int>(j++)});
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            steps.push_back({-1, static_cast<int>(j++)});
        } else {
            steps.push_back({static_cast<int>(i++), -1});
        }
    }
    return steps;
}

// "感遇・其一" becomes "感遇", the name the poems of a group share.
std::string baseTitle(const std::string& title) {
    std::string t = title;
    size_t dot = t.find("・");
    if (dot != std::string::npos) t.erase(dot);
    return t;
}

// The names a title of the second corpus goes by: "凉州词二首 一" is also 凉州词.
std::vector<std::string> titleNames(const std::string& title) {
    static const std::string numerals = "一二三四五六七八九十";
    std::vector<std::string> out;
    std::string spaced = title;
    replaceAll(spaced, "・", " ");
    std::istringstream words(spaced);
    std::string w;
    while (words >> w) {
        out.push_back(w);
        std::vector<std::string> cs = utf8Chars(w);
        // At least three characters, so that a bare "二首" is not cut down to a number. "凉州词二首"
        // loses 首 and then 二, and 凉州词 is added as a further name.
        if (cs.size() < 3 || cs.back() != "首") continue;
        cs.pop_back();
        while (cs.size() > 1 && numerals.find(cs.back()) != std::string::npos) cs.pop_back();
        out.push_back(join(cs, ""));
    }
    out.push_back(title);
    return out;
}

// Holds second by reference, and results point into its poems, so the second corpus must outlive
// both the Checker and the CrossCheck. texts_ runs parallel to second.poems: one index serves
// both.
class Checker {
  public:
    Checker(const SecondCorpus& s, const VariantTable& variants) : second_(s) {
        // Filled before the texts are read, because theirText already writes characters in their
        // standard form.
        for (const auto& [from, to] : variants) variants_[codePoint(from)] = codePoint(to);
        for (size_t k = 0; k < s.poems.size(); ++k) {
            // 水墨唐诗 is written in simplified characters: no traditional source there.
            static const std::vector<std::string> none;
            const SourcePoem& sp = s.poems[k];
            texts_.push_back(theirText(
                sp.lines, sp.collection == "水墨唐诗" ? none : sp.traditionalLines, variants_));
            const Text& t = texts_.back();
            // Keys are taken where a clause begins, at the start or after a mark. check must use
            // the same rule for our text, or the keys would not meet. A text that repeats an
            // opening is listed twice under its key.
            for (size_t i = 0; i + 4 <= t.chars.size(); ++i)
                if (i == 0 || t.after[i - 1] != Mark::None) index_[key(t, i)].push_back(k);
        }
    }

    // Finds candidates by shared clause openings, aligns up to eight of them, and appends one
    // element to each parallel vector whether or not a match is found.
    void check(const Poem& p, CrossCheck& out) {
        Text ours = ourText(p, variants_);
        std::map<size_t, int> hits;
        for (size_t i = 0; i + 4 <= ours.chars.size(); ++i) {
            if (i != 0 && ours.after[i - 1] == Mark::None) continue;
            auto it = index_.find(key(ours, i));
            if (it == index_.end()) continue;
            // Counts a text once for each clause of ours, however often it repeats that opening.
            std::vector<size_t> seen;
            for (size_t k : it->second)
                if (std::find(seen.begin(), seen.end(), k) == seen.end()) {
                    seen.push_back(k);
                    hits[k]++;
                }
        }
        std::vector<std::pair<int, size_t>> ranked;
        // The negated count puts the texts with most hits first in an ascending sort; equal counts
        // fall back to the lower index, the text read earlier.
        for (auto& [k, n] : hits) ranked.push_back({-n, k});
        std::sort(ranked.begin(), ranked.end());
        // Each alignment costs a table of the two lengths multiplied, so only the eight likeliest
        // get one.
        if (ranked.size() > 8) ranked.resize(8);
        const SourcePoem* best = nullptr;
        std::vector<Step> bestSteps;
        size_t bestIndex = 0;
        double bestScore = 0;
        std::map<std::string, std::pair<double, const SourcePoem*>> perCollection;
        double tradScore = 0;
        std::vector<Step> tradSteps;
        size_t tradIndex = 0;
        for (auto& [negHits, k] : ranked) {
            int common = 0;
            std::vector<Step> steps = align(ours, texts_[k], common);
            // The share of our characters found in theirs. A 20-character poem inside a
            // 40-character text scores 1.0 here but 0.5 for back, so that text can be the best
            // match and still not enter sources.
            double score = ours.chars.empty() ? 0 : double(common) / double(ours.chars.size());
            // The same poem in each collection: the anthology's form tags, the prologues.
            // Both texts must hold each other nearly whole, so a poem of a group is not taken
            // for its neighbour.
            double back =
                texts_[k].chars.empty() ? 0 : double(common) / double(texts_[k].chars.size());
            // The traditional copy reads from the closest text written in traditional characters.
            if (!texts_[k].original.empty() && score > tradScore + 1e-9) {
                tradScore = score;
                // A copy, because the same steps may be moved into bestSteps further down.
                tradSteps = steps;
                tradIndex = k;
            }
            auto& slot = perCollection[second_.poems[k].collection];
            if (score >= 0.8 && back >= 0.8 && score > slot.first)
                slot = {score, &second_.poems[k]};
            bool sameAuthor = second_.poems[k].author == p.author;
            // The same poet's text wins a tie, then the collection read first.
            if (score > bestScore + 1e-9 ||
                (score > bestScore - 1e-9 && sameAuthor && best && best->author != p.author)) {
                best = &second_.poems[k];
                bestScore = score;
                bestSteps = std::move(steps);
                bestIndex = k;
            }
        }
        // Uses the names as first read, the ones by which the correction list knows the poem.
        auto disagree = [&](const std::string& field, const std::string& a, const std::string& b) {
            out.disagreements.push_back({p.sourceTitle, p.sourceAuthor, field, a, b});
        };
        // 11 of 20 characters, 0.55, is too little; 12 of 20 is enough. A poem with fewer than
        // four ideographs yields no key and ends here as well.
        if (!best || bestScore < 0.6) {
            out.matches.push_back(nullptr);
            out.sources.emplace_back();
            out.traditional.emplace_back();
            disagree("unmatched", "-", "-");
            return;
        }
        out.matches.push_back(best);
        out.sources.emplace_back();
        // Without a close enough traditional text this still holds one empty string per clause, so
        // it can be indexed like p.clauses. An unmatched poem gets an empty vector instead.
        out.traditional.push_back(tradScore >= 0.6
                                      ? alignedOriginal(p, ours, texts_[tradIndex], tradSteps)
                                      : std::vector<std::u32string>(p.clauses.size()));
        // The lookup in the loop above creates an entry for every collection it meets, so those
        // without a close text hold null and are passed over.
        for (const auto& [collection, found] : perCollection)
            if (found.second) out.sources.back()[collection] = found.second;
        const Text& theirs = texts_[bestIndex];
        textDisagreements(p, ours, theirs, bestSteps, disagree);
        std::vector<std::string> names = titleNames(normalized(best->title));
        // Both the group name and the full title are tried, with variants evened out on either
        // side. Authors are compared as plain strings.
        if (std::find(names.begin(), names.end(), normalized(baseTitle(p.title))) == names.end() &&
            std::find(names.begin(), names.end(), normalized(p.title)) == names.end())
            disagree("title", p.title, best->title);
        if (best->author != p.author) disagree("author", p.author, best->author);
    }

  private:
    // Per clause of ours, the source's own character wherever the alignment matches.
    static std::vector<std::u32string> alignedOriginal(const Poem& p, const Text& ours,
                                                       const Text& theirs,
                                                       const std::vector<Step>& steps) {
        std::vector<std::u32string> out(p.clauses.size());
        // One element for each ideograph of ours, 0 where nothing was aligned. The caller sees
        // from the zeros which characters have no traditional reading. Marks are not included.
        std::vector<char32_t> each(ours.chars.size(), 0);
        for (const Step& st : steps)
            if (st.ours >= 0 && st.theirs >= 0 && !theirs.original.empty())
                each[static_cast<size_t>(st.ours)] =
                    theirs.original[static_cast<size_t>(st.theirs)];
        for (size_t i = 0; i < each.size(); ++i)
            out[static_cast<size_t>(ours.clause[i])].push_back(each[i]);
        return out;
    }

    std::string normalized(const std::string& text) const {
        std::string out;
        eachCode(text, [&](char32_t c) { out += utf8Char(standard(variants_, c)); });
        return out;
    }

    // Packs four characters into 16 bits each and needs i + 4 within the text. Characters above
    // U+FFFF lose their high bits, so different openings may share a key. That costs at most a
    // needless candidate, since align compares whole characters.
    static unsigned long long key(const Text& t, size_t i) {
        unsigned long long k = 0;
        for (size_t j = i; j < i + 4; ++j) k = (k << 16) | (t.chars[j] & 0xFFFF);
        return k;
    }

    template <typename Report>
    void textDisagreements(const Poem& p, const Text& ours, const Text& theirs,
                           const std::vector<Step>& steps, Report disagree) {
        // Their text beyond the two ends of ours is another part of a longer piece.
        size_t first = 0, last = steps.size();
        while (first < last && steps[first].ours < 0) ++first;
        while (last > first && steps[last - 1].ours < 0) --last;
        auto ch = [](const Text& t, int i) { return utf8Char(t.chars[static_cast<size_t>(i)]); };
        for (size_t s = first; s < last;) {
            if (steps[s].ours >= 0 && steps[s].theirs >= 0) {
                const Step& st = steps[s];
                Mark a = ours.after[static_cast<size_t>(st.ours)];
                Mark b = theirs.after[static_cast<size_t>(st.theirs)];
                // A mark that one side lacks is not reported; both must have one, of different
                // strength.
                if (a != Mark::None && b != Mark::None && a != b) {
                    const std::string& clause =
                        p.clauses[static_cast<size_t>(ours.clause[static_cast<size_t>(st.ours)])];
                    // "白日依山尽，" against a stop of theirs is reported as "白日依山尽。". Their exact mark
                    // is not kept, so a ？ shows as 。 too.
                    std::string swapped = withoutLastMark(clause) + (b == Mark::Stop ? "。" : "，");
                    disagree("text", clause, swapped);
                }
                ++s;
                continue;
            }
            // Gathers the whole stretch up to the next shared character, so one changed passage
            // gives one disagreement.
            size_t end = s;
            while (end < last && !(steps[end].ours >= 0 && steps[end].theirs >= 0)) ++end;
            std::string a, b;
            // The shared character on either side is added so that the strings show their place:
            // ABCD against ABXD reports BCD and BXD. Step s - 1 is a shared one here, because the
            // loop resumes after a gap at the shared step that ended it. The characters are in
            // standard form, not as either source writes them.
            if (s > first) {
                a = b = ch(ours, steps[s - 1].ours);
            }
            for (size_t k = s; k < end; ++k) {
                if (steps[k].ours >= 0) a += ch(ours, steps[k].ours);
                if (steps[k].theirs >= 0) b += ch(theirs, steps[k].theirs);
            }
            if (end < last) {
                a += ch(ours, steps[end].ours);
                b += ch(theirs, steps[end].theirs);
            }
            disagree("text", a, b);
            s = end;
        }
    }

    static std::string withoutLastMark(const std::string& clause) {
        std::vector<std::string> cs = utf8Chars(clause);
        if (!cs.empty() && !isHan(cs.back())) cs.pop_back();
        return join(cs, "");
    }

    const SecondCorpus& second_;
    CodeMap variants_;
    std::vector<Text> texts_;
    // Clause opening to the positions of the texts that have it, valid for texts_ and
    // second_.poems alike.
    std::unordered_map<unsigned long long, std::vector<size_t>> index_;
};

// Reads digit by digit, so 九五四 is 954. Words such as 十 are not digits here and give -1; an empty
// string gives 0. The caller's lower limit turns both away.
int chineseDigits(const std::string& s) {
    static const std::string digits[] = {"〇", "一", "二", "三", "四",
                                         "五", "六", "七", "八", "九"};
    int n = 0;
    for (const std::string& ch : utf8Chars(s)) {
        int d = -1;
        for (int k = 0; k < 10; ++k)
            if (ch == digits[k]) d = k;
        if (ch == "○" || ch == "零") d = 0;
        if (d < 0) return -1;
        n = n * 10 + d;
    }
    return n;
}

}  // namespace

// Has the five columns parseCorrections expects, with "?" for the reason. Put into the list as it
// stands, a text, title, author or dates line is a fix towards the second corpus; with its field
// changed to variant it settles the disagreement and leaves the poem alone.
std::string Disagreement::listLine() const {
    return title + "/" + author + "\t" + field + "\t" + ours + "\t" + theirs + "\t?";
}

std::string datesOfBiography(const std::string& text) {
    // "王禹偁（九五四～一○○一），字元之" : the name, then the years in Chinese digits.
    std::vector<std::string> cs = utf8Chars(text.substr(0, 120));
    size_t open = 0;
    while (open < cs.size() && open < 12 && cs[open] != "（") ++open;
    // The bracket must be among the first thirteen characters, so one further into the prose is
    // not taken for the dates.
    if (open >= cs.size() || cs[open] != "（") return {};
    std::string born, died;
    size_t i = open + 1;
    for (; i < cs.size() && cs[i] != "～"; ++i) born += cs[i];
    // Steps over the ～ first. If there was none, i is already past the end, the loop does not run
    // and the next test returns an empty string.
    for (++i; i < cs.size() && cs[i] != "）"; ++i) died += cs[i];
    if (i >= cs.size()) return {};
    int b = chineseDigits(born), d = chineseDigits(died);
    // Years outside 100 to 2000 count as misread. What passes is written like Poem::lifeDates,
    // "954—1001", so the two compare as strings.
    if (b < 100 || d < 100 || b > 2000 || d > 2000) return {};
    return std::to_string(b) + "—" + std::to_string(d);
}

VariantTable readVariants(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot read the table of variant forms");
    VariantTable out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        std::istringstream words(line);
        std::string first, w;
        words >> first;
        while (words >> w) {
            // A variant listed twice would have two standard forms, so the second one is an error.
            // The check covers the variants, not the first word of the line.
            if (utf8Length(w) != 1 || utf8Length(first) != 1 || out.count(w))
                throw ContentError(path, "line " + std::to_string(number) +
                                             ": one form and its variants, each one character "
                                             "and each once");
            out[w] = first;
        }
    }
    return out;
}

CrossCheck crossCheck(const std::vector<const Poem*>& poems, const SecondCorpus& second,
                      const VariantTable& variants) {
    CrossCheck out;
    Checker checker(second, variants);
    std::map<std::string, bool> datesSeen;
    for (const Poem* poem : poems) {
        const Poem& p = *poem;
        checker.check(p, out);
        // Dates belong to the author, so they are compared once, at the author's first poem that
        // has any.
        if (p.lifeDates.empty() || datesSeen[p.author]) continue;
        datesSeen[p.author] = true;
        const auto& poets = p.dynasty == "宋" ? second.songPoets : second.tangPoets;
        auto it = poets.find(p.author);
        if (it == poets.end()) continue;
        std::string theirs;
        bool agree = false;
        // Several biographies can stand under one name. One that agrees is enough; otherwise the
        // first with readable dates is reported. If none has any, there is nothing to disagree
        // with.
        for (const Biography& b : it->second) {
            std::string d = datesOfBiography(b.text);
            if (d.empty()) continue;
            if (theirs.empty()) theirs = d;
            if (d == p.lifeDates) agree = true;
        }
        if (!theirs.empty() && !agree)
            out.disagreements.push_back({"*", p.sourceAuthor, "dates", p.lifeDates, theirs});
    }
    return out;
}

namespace {

// The author must be equal, so "*" works for the title but not for the author. A variant entry is
// matched by its two readings whatever field the disagreement has, so it also settles a title, an
// author or dates.
bool settles(const Correction& c, const Disagreement& d) {
    if (c.field == "prologue" || c.isFix() || c.author != d.author ||
        (c.title != "*" && c.title != d.title))
        return false;
    return (c.field == "unmatched" && d.field == "unmatched") ||
           (c.field == "variant" && c.from == d.ours && c.to == d.theirs);
}

}  // namespace

std::vector<Disagreement> unsettled(const std::vector<Disagreement>& found,
                                    const std::vector<Correction>& list) {
    std::vector<Disagreement> out;
    for (const Disagreement& d : found)
        if (std::none_of(list.begin(), list.end(),
                         [&](const Correction& c) { return settles(c, d); }))
            out.push_back(d);
    return out;
}

// Finds entries that no longer settle anything. Entries that name none of the checked poems are
// left out, so checking part of the corpus does not condemn the rest of the list. The pointers
// lead into list, which must outlive them.
std::vector<const Correction*> staleSettlements(const std::vector<Disagreement>& found,
                                                const std::vector<Correction>& list,
                                                const std::vector<const Poem*>& checked) {
    std::vector<const Correction*> out;
    for (const Correction& c : list)
        if ((c.field == "variant" || c.field == "unmatched") &&
            std::any_of(checked.begin(), checked.end(),
                        [&](const Poem* p) { return c.names(*p); }) &&
            std::none_of(found.begin(), found.end(),
                         [&](const Disagreement& d) { return settles(c, d); }))
            out.push_back(&c);
    return out;
}

}  // namespace content
