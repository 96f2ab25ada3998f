/*
 * Turns the text of a .fnt file into page, glyph and kerning tables and caches the fonts by asset
 * name. splitLine cuts each line into a tag and key=value pairs, and parse picks the fields it
 * needs by tag. A fault in the font's basic lines rejects the whole font, while a glyph with bad
 * numbers is only left out and counted. Page pictures are fetched later, when pageTexture first
 * asks for them.
 */
#include "engine/media/bitmap_font.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/media/asset_limits.h"
#include "engine/media/texture_cache.h"
#include "engine/store/files.h"

namespace engine {

namespace {

constexpr int kMaxPages = limits::kMostFontPages;
constexpr std::size_t kMaxGlyphs = limits::kMostFontGlyphs;

bool within(int v, int least, int most) {
    return v >= least && v <= most;
}

// One line of the file: its tag and its key=value pairs, values unquoted.
struct Line {
    // The tag and pairs are views into the text being parsed, so a Line must not outlive it.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    // The first pair wins when a key repeats; a missing key and an empty value look the same.
    std::string_view text(std::string_view key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return {};
    }
    // Reads the leading integer, so "12px" gives 12. Text without one, a leading plus sign or a
    // value too big for int gives def.
    int number(std::string_view key, int def = 0) const {
        std::string_view v = text(key);
        int out = def;
        if (v.empty()) return def;
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        if (ec != std::errc()) return def;
        return out;
    }
    bool has(std::string_view key) const {
        for (const auto& pair : pairs)
            if (pair.first == key) return true;
        return false;
    }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

Line splitLine(std::string_view s) {
    Line line;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && isBlank(s[i])) ++i;
    };
    skipBlanks();
    std::size_t start = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    line.tag = s.substr(start, i - start);
    while (true) {
        skipBlanks();
        if (i >= s.size()) break;
        start = i;
        while (i < s.size() && !isBlank(s[i]) && s[i] != '=') ++i;
        std::string_view key = s.substr(start, i - start);
        std::string_view value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            if (i < s.size() && s[i] == '"') {
                std::size_t close = s.find('"', i + 1);
                // An unclosed quote takes the rest of the line. i then ends one past the size,
                // which the bounds checks here accept.
                if (close == std::string_view::npos) close = s.size();
                value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                start = i;
                while (i < s.size() && !isBlank(s[i])) ++i;
                value = s.substr(start, i - start);
            }
        }
        // A stray "=" gives an empty key and is dropped, but it still moved i forward, so the loop
        // always ends.
        if (!key.empty()) line.pairs.emplace_back(key, value);
    }
    return line;
}

// The first character fills the high 32 bits, so order matters: (0x41, 0x56) gives 0x4100000056,
// and the swapped pair gives another key.
std::uint64_t pairKey(char32_t a, char32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

Ref<BitmapFont> BitmapFont::parse(std::string_view text, std::string_view directory,
                                  std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return Ref<BitmapFont>();
    };
    auto font = make<BitmapFont>();
    bool sawCommon = false;
    int declaredPages = 1;
    std::size_t pos = 0;
    // With pos equal to the size the last pass sees an empty line, whose empty tag matches
    // nothing; pos then goes past the size and the loop stops.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        Line line = splitLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.tag == "info") {
            // A negative size asks for the same height in another unit.
            const int size = line.number("size");
            // Checked before std::abs, which has no valid result for the lowest int.
            if (!within(size, -limits::kMostFontSize, limits::kMostFontSize))
                return fail("size out of range");
            font->size_ = std::abs(size);
        } else if (line.tag == "common") {
            sawCommon = true;
            font->lineHeight_ = line.number("lineHeight");
            font->base_ = line.number("base");
            declaredPages = line.number("pages", 1);
            if (!within(font->lineHeight_, 1, limits::kMostFontSize))
                return fail("common line without a lineHeight from 1 to 1024");
            if (!within(font->base_, 0, limits::kMostFontSize)) return fail("base out of range");
            if (declaredPages < 0 || declaredPages > kMaxPages) return fail("too many pages");
        } else if (line.tag == "page") {
            int id = line.number("id", -1);
            std::string_view file = line.text("file");
            if (id < 0 || id >= kMaxPages || file.empty()) return fail("malformed page line");
            // Page lines may come in any order. If id 2 comes first, the table grows to 3 and
            // entries 0 and 1 stay empty, which pageTexture treats as undeclared.
            if (font->pages_.size() <= static_cast<std::size_t>(id)) font->pages_.resize(id + 1);
            font->pages_[id] = std::string(directory) + std::string(file);
        } else if (line.tag == "char") {
            if (!line.has("id")) continue;
            int id = line.number("id", -1);
            // Not a Unicode code point; the line is passed over without adding to skippedGlyphs_.
            if (id < 0 || id > 0x10FFFF) continue;
            if (font->glyphs_.size() >= kMaxGlyphs) return fail("too many characters");
            BitmapGlyph g;
            g.x = line.number("x");
            g.y = line.number("y");
            // Negative sides become 0, so the range test below needs only their upper limit.
            g.width = std::max(0, line.number("width"));
            g.height = std::max(0, line.number("height"));
            g.xOffset = line.number("xoffset");
            g.yOffset = line.number("yoffset");
            g.xAdvance = line.number("xadvance");
            g.page = line.number("page");
            const int most = limits::kMostGlyphOffset;
            if (g.x < 0 || g.y < 0 || g.width > limits::kMostGlyphSide ||
                g.height > limits::kMostGlyphSide || !within(g.xOffset, -most, most) ||
                !within(g.yOffset, -most, most) || !within(g.xAdvance, -most, most) ||
                !within(g.page, 0, kMaxPages - 1)) {
                ++font->skippedGlyphs_;
                continue;
            }
            // A repeated id replaces the earlier glyph.
            font->glyphs_[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            int first = line.number("first", -1), second = line.number("second", -1);
            if (first < 0 || second < 0) continue;
            font->kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                std::clamp(line.number("amount"), -limits::kMostGlyphOffset,
                           limits::kMostGlyphOffset);
        }
    }
    if (!sawCommon) return fail("no common line");
    // Also reached when every declared glyph was left out.
    if (font->glyphs_.empty()) return fail("no characters");
    // Without a usable info size the line height stands in. It is at least 1 here, because the
    // common line was checked.
    if (font->size_ == 0) font->size_ = font->lineHeight_;
    // Kept as long as pages_, since pageTexture uses one index for both.
    font->textures_.resize(font->pages_.size());
    return font;
}

// The pointer leads into the font's own table and is good only while the font lives.
const BitmapGlyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

Texture* BitmapFont::pageTexture(int page) {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() || pages_[page].empty())
        return nullptr;
    // The font holds its own reference from here on, so later calls skip the cache.
    if (!textures_[page]) textures_[page] = textureCache().get(pages_[page]);
    return textures_[page].get();
}

namespace {
std::unordered_map<std::string, Ref<BitmapFont>>& loadedFonts() {
    // Never deleted, so the fonts are not torn down among other static objects at exit.
    static auto* fonts = new std::unordered_map<std::string, Ref<BitmapFont>>();
    return *fonts;
}
}  // namespace

Ref<BitmapFont> loadBitmapFont(std::string_view assetName) {
    std::string name(assetName);
    auto& fonts = loadedFonts();
    // A null entry counts as found, so a file that failed is not read again until
    // clearBitmapFonts.
    if (auto it = fonts.find(name); it != fonts.end()) return it->second;
    Ref<BitmapFont> font;
    if (auto bytes = files().readAsset(name)) {
        std::string error;
        // The view borrows from bytes, which outlives the parse; the font copies the names it
        // keeps.
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::size_t slash = name.rfind('/');
        // Keeps the slash: "ui/a.fnt" gives "ui/", ready to be put before a page's file name.
        std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
        font = BitmapFont::parse(text, directory, &error);
        if (!font) {
            log::warnOnce("font", name,
                          "bitmap font \"" + name + "\" is malformed (" + error +
                              "), drawing placeholder boxes");
        } else if (font->skippedGlyphs() > 0) {
            log::warnOnce("font", name,
                          "bitmap font \"" + name + "\": " + std::to_string(font->skippedGlyphs()) +
                              " characters with numbers out of range are left out");
        }
    } else {
        log::warnOnce("font", name,
                      "missing bitmap font \"" + name + "\", drawing placeholder boxes");
    }
    fonts[name] = font;
    return font;
}

void clearBitmapFonts() {
    loadedFonts().clear();
}

}  // namespace engine
