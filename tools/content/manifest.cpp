/*
 * Turns the text of the asset manifest into a list of Asset records and answers questions about
 * that list. loadManifest() reads the file and hands its text to parseManifest(), which checks one
 * line at a time with the helpers below and stops at the first fault, leaving the reason in error.
 * Lookups scan the list from the front and hand out pointers into it, so those pointers last only
 * while the Manifest lives and its assets are not changed.
 */
#include "tools/content/manifest.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace content {
namespace {

struct KindName {
    AssetKind kind;
    const char* name;
};

// Used in both directions, by kindName() and kindFromName(). A new AssetKind needs a row here, or
// the manifest cannot name it and kindName() gives "?".
constexpr KindName kKinds[] = {
    {AssetKind::File, "file"},         {AssetKind::Res, "res"},
    {AssetKind::Res2, "res2"},         {AssetKind::Sheet, "sheet"},
    {AssetKind::Sound, "sound"},       {AssetKind::Music, "music"},
    {AssetKind::Particle, "particle"}, {AssetKind::BitmapFont, "bmfont"},
    {AssetKind::Font, "font"},         {AssetKind::FontMap, "fontmap"},
    {AssetKind::Database, "database"}, {AssetKind::Strings, "strings"},
    {AssetKind::Riddles, "riddles"},
};

// Turns a backslash followed by n into a line break and keeps every other character. There is no
// escape for the backslash itself: two backslashes and an n become one backslash and a line break.
std::string unescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads "WxH", or "-" for a size of 0 by 0. For "480x320" the x is at 3, and both numbers must use
// up their whole part, so "48ax20" fails. After a failure w and h may already be changed.
bool parseSize(const std::string& field, int& w, int& h) {
    if (field == "-") {
        w = h = 0;
        return true;
    }
    size_t x = field.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= field.size()) return false;
    // stoi throws on text without a number and on a number too large for int; both count as a bad
    // size.
    try {
        size_t used = 0;
        w = std::stoi(field.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(field.substr(x + 1), &used);
        if (used != field.size() - x - 1) return false;
    } catch (...) {
        return false;
    }
    // Zero is refused here because 0 already means that the size does not matter.
    return w > 0 && h > 0;
}

}  // namespace

const char* kindName(AssetKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

std::optional<AssetKind> kindFromName(std::string_view name) {
    for (const KindName& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

std::string sheetOf(AssetKind kind) {
    if (kind == AssetKind::Res) return "res.plist";
    if (kind == AssetKind::Res2) return "res2.plist";
    return {};
}

std::vector<const Asset*> Manifest::ofKind(AssetKind kind) const {
    std::vector<const Asset*> out;
    for (const Asset& a : assets)
        if (a.kind == kind) out.push_back(&a);
    return out;
}

const Asset* Manifest::find(std::string_view name, AssetKind kind) const {
    for (const Asset& a : assets)
        if (a.kind == kind && a.name == name) return &a;
    return nullptr;
}

bool Manifest::names(std::string_view nameOrPattern) const {
    std::string pattern(nameOrPattern);
    // Applies one test to every name, so exact names and patterns share the same scan.
    auto named = [&](auto matches) {
        for (const Asset& a : assets) {
            if (matches(a.name)) return true;
            // A sheet entry also names its picture.
            if (a.kind == AssetKind::Sheet && matches(a.text)) return true;
        }
        return false;
    };
    if (pattern.find('%') == std::string::npos)
        return named([&](const std::string& n) { return n == pattern; });
    // Builds a regular expression from the pattern: "row%d.mp3" becomes "row[0-9]+\.mp3", which
    // matches "row12.mp3" but not "row.mp3".
    std::string re;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%') {
            // A printf conversion of an integer: %d, %ld, %i, %u, %02d …
            size_t j = i + 1;
            // Skips flags, width and length. The width is not enforced, so "%02d" also matches a
            // single digit.
            while (j < pattern.size() &&
                   std::string("0123456789l").find(pattern[j]) != std::string::npos)
                ++j;
            if (j < pattern.size() && std::string("diu").find(pattern[j]) != std::string::npos) {
                re += "[0-9]+";
                // Moves to the conversion letter; the loop's own step then passes it.
                i = j;
                continue;
            }
            // A percent sign without an integer conversion stands for itself, and the characters
            // after it are handled as usual.
            re += '%';
        } else if (std::string(".[]()*+?^$|\\{}").find(pattern[i]) != std::string::npos) {
            re += '\\';
            re += pattern[i];
        } else {
            re += pattern[i];
        }
    }
    std::regex matcher(re);
    // regex_match needs the whole name to fit, not just a part of it.
    return named([&](const std::string& n) { return std::regex_match(n, matcher); });
}

std::optional<Manifest> parseManifest(std::string_view text, std::string& error) {
    Manifest m;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number agrees with a text editor.
        ++number;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        std::string name, kind, size, sets, look;
        // The first five columns are split at white space and cannot contain any; the rest of the
        // line is the text column, which can.
        if (!(fields >> name >> kind >> size >> sets >> look)) {
            error = std::to_string(number) + ": expected name, kind, size, sets, look and text";
            return std::nullopt;
        }
        std::string rest;
        std::getline(fields, rest);
        size_t t = rest.find_first_not_of(" \t");
        rest = t == std::string::npos ? "" : rest.substr(t);
        // Trimming also removes the carriage return of a Windows line ending. It comes before
        // unescaping, so a line break written as an escape at the end of the text survives.
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.pop_back();
        if (rest.empty()) {
            error = std::to_string(number) + ": missing text column (use \"-\" for none)";
            return std::nullopt;
        }
        Asset a;
        a.name = name;
        a.line = number;
        auto k = kindFromName(kind);
        if (!k) {
            error = std::to_string(number) + ": unknown kind \"" + kind + "\"";
            return std::nullopt;
        }
        a.kind = *k;
        if (!parseSize(size, a.width, a.height)) {
            error = std::to_string(number) + ": bad size \"" + size + "\" (WxH or -)";
            return std::nullopt;
        }
        if (sets != "both" && sets != "one") {
            error = std::to_string(number) + ": sets must be both or one, not \"" + sets + "\"";
            return std::nullopt;
        }
        a.bothSets = sets == "both";
        a.look = look;
        a.text = unescapeText(rest);
        // The same name may appear under different kinds, but not twice under one, which makes the
        // result of find() unique.
        for (const Asset& other : m.assets) {
            if (other.name == a.name && other.kind == a.kind) {
                error = std::to_string(number) + ": \"" + a.name + "\" repeats line " +
                        std::to_string(other.line);
                return std::nullopt;
            }
        }
        m.assets.push_back(std::move(a));
    }
    return m;
}

std::optional<Manifest> loadManifest(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parseManifest(buffer.str(), error);
}

}  // namespace content
