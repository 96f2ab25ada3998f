// The string dictionary and the riddle dictionary: every key the game reads, within the limits
// of the screens that show them.
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <optional>

#include "tools/lint/checks.h"

namespace lint {
namespace {

using Dict = std::map<std::string, std::string>;

// Returns nothing when the file is missing, does not parse or has no root dictionary, and has then
// already reported why, so a caller just returns. A bad entry does not end the reading; the
// remaining keys still go into the result.
std::optional<Dict> readDict(const std::string& assets, const std::string& name, Report& report) {
    std::string path = assets + "/" + name;
    if (!std::filesystem::exists(path)) {
        report.problem(name, "missing-file", "the dictionary is missing");
        return std::nullopt;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        report.problem(name, "dictionary-parse", parsed.description());
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        report.problem(name, "dictionary-parse", "no <plist><dict> root");
        return std::nullopt;
    }
    Dict out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // The value must be the element directly after its key. Were it searched for by name, a
        // key without a string would take the string of a later key.
        pugi::xml_node value = key.next_sibling();
        if (std::string(value.name()) != "string") {
            report.problem(name, "dictionary-parse",
                           std::string("key \"") + key.text().get() + "\" has no string value");
            continue;
        }
        // Assigning through the map means that when a key occurs twice, the later text replaces
        // the earlier one.
        out[key.text().get()] = value.text().get();
    }
    return out;
}

// Null means the key is absent. An empty text is reported too, but its pointer is still returned,
// so callers go on to test an empty string. The pointer leads into the dictionary and is valid
// only as long as the dictionary is.
const std::string* need(const Dict& d, const std::string& file, const std::string& key,
                        Report& report) {
    auto it = d.find(key);
    if (it == d.end()) {
        report.problem(file, "missing-key", key);
        return nullptr;
    }
    if (it->second.empty()) report.problem(file, "empty-text", key);
    return &it->second;
}

}  // namespace

// Keeps document order and repeated keys, which the map built by readDict would lose. It takes no
// report: a file that does not load gives an empty list.
std::vector<std::pair<std::string, std::string>> plistFileStrings(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return out;
    pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        out.emplace_back(key.text().get(), key.next_sibling("string").text().get());
    return out;
}

void checkStrings(const std::string& assets, const std::string& name, Report& report) {
    std::optional<Dict> d = readDict(assets, name, report);
    if (!d) return;
    const std::pair<const char*, const char*> marks[] = {{"biaodian_ju", "。"},
                                                         {"biaodian_dou", "，"},
                                                         {"biaodian_wen", "？"},
                                                         {"biaodian_tan", "！"}};
    for (const auto& [key, mark] : marks) {
        const std::string* v = need(*d, name, key, report);
        // The whole text must equal the mark, so a mark with a space after it is reported.
        if (v && *v != mark)
            report.problem(name, "punctuation-key",
                           std::string(key) + " is \"" + *v + "\", wants \"" + mark + "\"");
    }
    // These keys have no rule on their content beyond being present and not empty.
    for (const char* key : {"yw", "dp", "zd", "wcd", "zw", "sx"}) need(*d, name, key, report);
    if (const std::string* n = need(*d, name, "chat_num", report)) {
        int count = 0;
        try {
            // stoi stops at the first character that is not a digit and reports how far it got.
            // For "12a" it returns 12 with used at 2, while the text has 3 characters, so count
            // goes back to 0. Text without a number, or a number too large for an int, throws and
            // leaves count at 0.
            size_t used = 0;
            count = std::stoi(*n, &used);
            if (used != n->size()) count = 0;
        } catch (...) {
        }
        if (count <= 0)
            report.problem(name, "chat-count", "chat_num \"" + *n + "\" is not a positive number");
        // Keys count from zero: a chat_num of "3" asks for chat0, chat1 and chat2. With count at 0
        // nothing is asked for.
        for (int i = 0; i < count; ++i) need(*d, name, "chat" + std::to_string(i), report);
    }
    if (const std::string* c = need(*d, name, "confuse_str", report)) {
        size_t n = charCount(*c);
        // The lower limit is in characters and the upper one in bytes. With three bytes to a
        // character, 34 characters (102 bytes) pass and so do 3333 (9999 bytes), but 3334 take
        // 10002 bytes and are reported.
        if (n <= 33 || c->size() >= 10000)
            report.problem(name, "confuse-length",
                           "confuse_str has " + std::to_string(n) + " characters and " +
                               std::to_string(c->size()) +
                               " bytes; wants more than 33 characters and fewer than 10000 bytes");
        std::string bad = firstNotThreeByte(*c);
        if (!bad.empty()) report.problem(name, "confuse-char", "confuse_str holds \"" + bad + "\"");
    }
}

void checkRiddles(const std::string& assets, const std::string& name, Report& report) {
    std::optional<Dict> d = readDict(assets, name, report);
    if (!d) return;
    // Two naming schemes share one run of passes. Pass 62 reads wen62_answer1 and wen62_item1 to
    // wen62_item3; pass 63 starts the second scheme at 1 with answer1, explain_id1 and qu1_item1,
    // and pass 162 ends it at 100.
    for (int pass = 1; pass <= 162; ++pass) {
        std::string answerKey, explainKey, clueKey[3];
        if (pass <= 62) {
            std::string p = "wen" + std::to_string(pass);
            answerKey = p + "_answer1";
            explainKey = p + "_explain1";
            for (int k = 0; k < 3; ++k) clueKey[k] = p + "_item" + std::to_string(k + 1);
        } else {
            std::string n = std::to_string(pass - 62);
            answerKey = "answer" + n;
            explainKey = "explain_id" + n;
            for (int k = 0; k < 3; ++k) clueKey[k] = "qu" + n + "_item" + std::to_string(k + 1);
        }
        std::string at = "pass " + std::to_string(pass);
        if (const std::string* a = need(*d, name, answerKey, report)) {
            size_t n = charCount(*a);
            // Eight slots fill the screen's width; the finish dialog holds 99 bytes.
            if (n == 0 || n > 8 || a->size() > 99)
                report.problem(name, "riddle-answer-length",
                               at + " answer \"" + *a + "\" has " + std::to_string(n) +
                                   " characters (1 to 8 allowed)");
            std::string bad = firstNotThreeByte(*a);
            if (!bad.empty())
                report.problem(name, "riddle-answer-char", at + " answer holds \"" + bad + "\"");
        }
        // Looked up directly, since need has already reported a missing answer and a second call
        // would repeat it. The clue test also skips an empty answer, because find gives position 0
        // for an empty string and every clue would seem to hold it.
        const std::string* answer = d->count(answerKey) ? &d->at(answerKey) : nullptr;
        for (const std::string& key : clueKey) {
            // A missing clue is null here, so each test below checks the pointer first.
            const std::string* c = need(*d, name, key, report);
            // A clue that holds its own answer gives the riddle away.
            if (c && answer && !answer->empty() && c->find(*answer) != std::string::npos)
                report.problem(
                    name, "riddle-clue-answer",
                    at + " " + key + " \"" + *c + "\" holds the answer \"" + *answer + "\"");
            // Quotation marks and title marks come in pairs; a quotation closes a sentence.
            if (c) {
                // Moving on by a single byte after a match is enough: the marks are UTF-8, and a
                // match cannot start in the middle of another character.
                auto count = [&](const char* mark) {
                    size_t n = 0;
                    for (size_t p = c->find(mark); p != std::string::npos; p = c->find(mark, p + 1))
                        ++n;
                    return n;
                };
                // Only the totals of opening and closing marks are compared. A comma directly
                // before a closing quotation mark is reported even when the marks are paired.
                if (count("“") != count("”") || count("《") != count("》") || count("，”") > 0)
                    report.problem(name, "riddle-marks", at + " " + key + " \"" + *c + "\"");
            }
            // A clue has two lines of the clue box at most.
            if (c && charCount(*c) > 40)
                report.problem(name, "riddle-clue-length",
                               at + " " + key + " has " + std::to_string(charCount(*c)) +
                                   " characters (40 at most)");
        }
        if (const std::string* e = need(*d, name, explainKey, report)) {
            // This limit is in bytes, not characters: 29999 passes and 30000 is reported.
            if (e->size() > 29999)
                report.problem(
                    name, "riddle-explain-length",
                    at + " explanation is " + std::to_string(e->size()) + " bytes (29999 at most)");
            std::string again = restatedOpening(*e);
            if (!again.empty())
                report.problem(name, "restated-note",
                               at + " " + explainKey + " says \"" + again + "\" again");
        }
    }
}

}  // namespace lint
