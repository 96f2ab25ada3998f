#include "tools/content/traditional.h"

#include <algorithm>

#include "tools/content/text_util.h"

namespace content {

const std::set<std::string>& oneToMany() {
    static const std::set<std::string> chars = [] {
        std::set<std::string> out;
        // The simplified characters whose traditional forms part by sense in poems (the
        // standard one-to-many list, without those whose other forms poems never use: 出/齣,
        // 秋/鞦, 别/彆, 家/傢 …).
        const char* list =
            "干后里发余钟斗云征台只面松谷周冲丑历系尽范制准御须复获借烟蒙欲咸涂舍几帘采胡卷回"
            "才辟凄饥郁岳托朴卜吊当弦折挂据杰板沈熏着种筑累荡药画签困克尝表划汇了游";
        for (const std::string& ch : utf8Chars(list)) out.insert(ch);
        return out;
    }();
    return chars;
}

Traditional::Traditional(const Converter& toTraditional, const Converter& toSimplified,
                         std::vector<Phrase> phrases)
    : toTraditional_(toTraditional), toSimplified_(toSimplified), phrases_(std::move(phrases)) {}

std::string Traditional::text(const std::string& simplified) const {
    std::vector<std::string> ours = utf8Chars(simplified);
    std::vector<std::string> out;
    std::vector<bool> byTable;
    convertPieces(simplified, out, byTable);
    if (out.size() != ours.size()) return phrases_.convert(simplified, toTraditional_);
    for (size_t b = 0; b < ours.size();) {
        if (!isHan(ours[b])) {
            ++b;
            continue;
        }
        size_t e = b;
        while (e < ours.size() && isHan(ours[e])) ++e;
        std::string run = join(std::vector<std::string>(ours.begin() + static_cast<long>(b),
                                                        ours.begin() + static_cast<long>(e)),
                               "");
        std::string quoted = e - b >= 3 ? quotedLine(run) : std::string();
        if (!quoted.empty()) {
            // A quoted line reads as the board writes it.
            std::vector<std::string> l = utf8Chars(line(quoted, "quoted"));
            for (size_t i = b; i < e && i - b < l.size(); ++i) out[i] = l[i - b];
        } else {
            for (size_t i = b; i < e; ++i) {
                if (!oneToMany().count(ours[i]) || byTable[i]) continue;
                std::string fromSource = proseSource(ours, i);
                if (!fromSource.empty()) out[i] = fromSource;
            }
        }
        b = e;
    }
    return join(out, "");
}

std::string Traditional::quotedLine(const std::string& run) const {
    for (std::string_view mark : {kMarkDou, kMarkJu, kMarkWen, kMarkTan}) {
        std::string key = run + std::string(mark);
        if (learned_.count(key)) return key;
    }
    return {};
}

void Traditional::learnProse(const std::string& simplified, const std::string& source) {
    Passage p{utf8Chars(simplified), utf8Chars(source)};
    if (p.simplified.size() != p.source.size()) return;
    size_t index = passages_.size();
    for (size_t i = 0; i + 4 <= p.simplified.size(); ++i)
        passageIndex_[p.simplified[i] + p.simplified[i + 1] + p.simplified[i + 2] +
                      p.simplified[i + 3]]
            .push_back({index, i});
    passages_.push_back(std::move(p));
}

std::string Traditional::proseSource(const std::vector<std::string>& ours, size_t at) const {
    if (passages_.empty()) return {};
    // The longest stretch around the character that a passage holds, of four characters at
    // least, so that a short phrase (初征, 一云) is read in its context.
    for (size_t length = std::min<size_t>(ours.size(), 12); length >= 4; --length) {
        for (size_t start = at + 1 >= length ? at + 1 - length : 0;
             start <= at && start + length <= ours.size(); ++start) {
            auto it = passageIndex_.find(ours[start] + ours[start + 1] + ours[start + 2] +
                                         ours[start + 3]);
            if (it == passageIndex_.end()) continue;
            for (const auto& [index, place] : it->second) {
                const Passage& p = passages_[index];
                if (place + length > p.simplified.size()) continue;
                if (!std::equal(ours.begin() + static_cast<long>(start),
                                ours.begin() + static_cast<long>(start + length),
                                p.simplified.begin() + static_cast<long>(place)))
                    continue;
                const std::string& c = p.source[place + (at - start)];
                // Only a form of our character: an editors' change between the two is not.
                if (toSimplified_.sameLength(c) == ours[at]) return c;
                return {};
            }
        }
    }
    return {};
}

void Traditional::convertPieces(const std::string& simplified, std::vector<std::string>& converted,
                                std::vector<bool>& byTable) const {
    for (const PhraseTable::Piece& p : phrases_.pieces(simplified)) {
        std::string t = p.fromTable ? p.text : toTraditional_.text(p.text);
        std::vector<std::string> cs = utf8Chars(t);
        std::vector<std::string> plain = utf8Chars(p.fromTable ? std::string() : p.text);
        if (!p.fromTable && cs.size() != plain.size())
            cs = utf8Chars(toTraditional_.sameLength(p.text));
        for (const std::string& c : cs) {
            converted.push_back(c);
            byTable.push_back(p.fromTable);
        }
    }
}

void Traditional::learn(const std::string& simplified, const std::u32string& source) {
    learned_[simplified] = source;
}

std::string Traditional::line(const std::string& simplified, const std::string& where,
                              const std::u32string* source) const {
    std::vector<std::string> ours = utf8Chars(simplified);
    if (!source) {
        auto it = learned_.find(simplified);
        if (it == learned_.end()) {
            // A line without its mark, as quiz options and fill-in answers are.
            for (const auto& [known, chars] : learned_)
                if (startsWith(known, simplified) && utf8Length(known) == ours.size() + 1 &&
                    !isHan(utf8Chars(known).back())) {
                    source = &chars;
                    break;
                }
        } else {
            source = &it->second;
        }
    }
    // Which characters our table settles, and what the table and OpenCC make of the line.
    std::vector<std::string> converted;
    std::vector<bool> byTable;
    convertPieces(simplified, converted, byTable);
    if (converted.size() != ours.size()) {
        converted = utf8Chars(toTraditional_.sameLength(simplified));
        byTable.assign(converted.size(), false);
    }
    std::string out;
    size_t han = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const std::string& c = ours[i];
        std::string t = converted[i];
        if (!isHan(c)) {
            out += t;
            continue;
        }
        char32_t fromSource = source && han < source->size() ? (*source)[han] : 0;
        ++han;
        if (!oneToMany().count(c) || byTable[i]) {
            out += t;
            continue;
        }
        // The source decides between the forms, when what it writes is one of them.
        if (fromSource && toSimplified_.sameLength(utf8Char(fromSource)) == c) {
            out += utf8Char(fromSource);
            continue;
        }
        // One of OpenCC's phrases decided it when the line reads otherwise than the character
        // alone.
        if (t != toTraditional_.sameLength(c)) {
            out += t;
            continue;
        }
        std::string entry = where + ": " + c + " in " + simplified;
        if (seen_.insert(entry).second) unsettled_.push_back(entry);
        out += t;
    }
    return out;
}

}  // namespace content
