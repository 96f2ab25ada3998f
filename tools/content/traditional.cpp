#include "tools/content/traditional.h"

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
    return phrases_.convert(simplified, toTraditional_);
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
