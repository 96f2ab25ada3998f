/*
 * Turns a requested font name and size into a shared font through two maps. A request first looks
 * in byRequest_; on a miss the name is resolved to an asset path through the alias table, and that
 * path is looked up in byFile_ or opened by the provider. A failed open ends in the built-in font,
 * so a request still yields one. The memory budget calls act on the glyph atlases of these fonts,
 * not on the fonts themselves, which stay cached until clear().
 */
#include "engine/media/font_cache.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"
#include "engine/media/fixed_metrics_font.h"
#include "engine/store/files.h"
#include "engine/store/plist.h"

namespace engine {

namespace {

// Compares the extension in lower case, so "A.TTF" counts as a file while "Arial", having no dot,
// goes to the alias table.
bool looksLikeFontFile(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "ttf" || ext == "ttc" || ext == "otf" || ext == "otc";
}

// Table entries name a file under fonts/; a value that already carries the folder is accepted.
std::string aliasFilePath(const std::string& value) {
    if (value.rfind("fonts/", 0) == 0) return value;
    return "fonts/" + value;
}

// Cache keys: a name or path and a size. Built by appending, which also keeps GCC's -Wrestrict
// false alarm on "literal" + std::string away from optimised builds.
std::string sizedKey(const std::string& name, int pixelSize) {
    std::string key = name;
    key += '\n';
    key += std::to_string(pixelSize);
    return key;
}

}  // namespace

int fontPixelSize(float size) {
    if (!(size >= 1)) return 1;  // also catches NaN
    // Capping before rounding keeps the result within int even for infinity: 17.5 gives 18 and
    // 5000 gives 4096.
    return static_cast<int>(std::lround(std::min(size, 4096.0f)));
}

const std::vector<std::pair<std::string, std::string>>& FontCache::aliases() {
    if (aliasesLoaded_) return aliases_;
    // Set before the table is read, so a missing or malformed one is not tried again until
    // clear().
    aliasesLoaded_ = true;
    if (!files().assetExists(kAliasTable)) return aliases_;
    auto table = readPlist(kAliasTable);  // warns itself when malformed
    if (!table) return aliases_;
    for (const std::string& key : table->keys()) {
        std::string file = table->str(key);
        if (!file.empty()) aliases_.emplace_back(key, file);
    }
    return aliases_;
}

std::string FontCache::resolve(const std::string& fontName) {
    if (looksLikeFontFile(fontName)) return fontName;
    const auto& table = aliases();
    // No name asks for the default font, the table's first.
    if (fontName.empty() && !table.empty()) return aliasFilePath(table.front().second);
    // The match is exact, including case; the first table entry serves as the fallback below.
    for (const auto& [name, file] : table)
        if (name == fontName) return aliasFilePath(file);
    if (table.empty()) {
        log::warnOnce("font", fontName,
                      "no font table \"" + std::string(kAliasTable) + "\" for \"" + fontName +
                          "\", using the built-in fixed-metrics font");
        return "";
    }
    log::warnOnce("font", fontName,
                  "font \"" + fontName + "\" is not in \"" + kAliasTable + "\", using \"" +
                      table.front().first + "\"");
    return aliasFilePath(table.front().second);
}

Ref<Font> FontCache::open(const std::string& assetPath, int pixelSize) {
    const std::string key = sizedKey(assetPath, pixelSize);
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    Ref<Font> font;
    if (!assetPath.empty()) {
        if (!files().assetExists(assetPath)) {
            log::warnOnce(
                "font", assetPath,
                "missing font file \"" + assetPath + "\", using the built-in fixed-metrics font");
        } else if (FontProvider* provider = fontProvider()) {
            font = provider->open(files().fullAssetPath(assetPath), pixelSize);
            if (!font)
                log::warnOnce("font", assetPath,
                              "font file \"" + assetPath +
                                  "\" does not open, using the built-in fixed-metrics font");
        } else {
            log::warnOnce("font", "<no provider>",
                          "no font provider installed, using the built-in fixed-metrics font");
        }
    }
    // Every path that failed at one size shares a single built-in font. It is filed under the
    // failing path as well, so the next request for that path returns early without checking the
    // file again.
    if (!font) {
        // The built-in font is filed under an empty path.
        const std::string fixedKey = sizedKey("", pixelSize);
        if (auto it = byFile_.find(fixedKey); it != byFile_.end()) {
            font = it->second;
        } else {
            font = make<FixedMetricsFont>(static_cast<float>(pixelSize));
            byFile_[fixedKey] = font;
        }
    }
    byFile_[key] = font;
    return font;
}

Ref<Font> FontCache::get(std::string_view fontName, float size) {
    const int pixelSize = fontPixelSize(size);
    std::string name(fontName);
    const std::string key = sizedKey(name, pixelSize);
    if (auto it = byRequest_.find(key); it != byRequest_.end()) return it->second;
    // Two names that resolve to one path get separate byRequest_ entries but the same font,
    // because open() keys on the path.
    Ref<Font> font = open(resolve(name), pixelSize);
    byRequest_[key] = font;
    return font;
}

// usesAtIdleCheck_ is kept, since the counter it was read from runs on across a clear.
void FontCache::clear() {
    aliasesLoaded_ = false;
    aliases_.clear();
    byRequest_.clear();
    byFile_.clear();
}

// Walking byFile_ is enough, as open() files every font it returns there. The built-in font can
// sit under several paths, and without the duplicate check its atlas bytes would be counted
// repeatedly.
std::vector<Font*> FontCache::fonts() const {
    std::vector<Font*> unique;
    for (const auto& [key, font] : byFile_)
        if (font && std::find(unique.begin(), unique.end(), font.get()) == unique.end())
            unique.push_back(font.get());
    return unique;
}

std::size_t FontCache::heldBytes() const {
    std::size_t total = 0;
    for (const Font* font : fonts()) total += font->glyphAtlasBytes();
    return total;
}

std::size_t FontCache::release(std::size_t bytes) {
    // The current count is the highest stamp an atlas can have, so recency excludes none here.
    return releaseUsedBy(bytes, Font::glyphAtlasUses());
}

// If the last check saw count 40 and it is now 55, only atlases stamped 40 or lower may go, and 55
// becomes the bound for the next check.
std::size_t FontCache::releaseIdle(std::size_t bytes) {
    const unsigned long long before = usesAtIdleCheck_;
    usesAtIdleCheck_ = Font::glyphAtlasUses();
    return releaseUsedBy(bytes, before);
}

std::size_t FontCache::releaseUsedBy(std::size_t bytes, unsigned long long lastUse) {
    std::vector<Font*> fonts = this->fonts();
    std::sort(fonts.begin(), fonts.end(), [](const Font* a, const Font* b) {
        return a->glyphAtlasLastUse() < b->glyphAtlasLastUse();
    });
    std::size_t released = 0;
    for (Font* font : fonts) {
        // Stamps ascend after the sort, so the first one past the bound ends the search. Atlases
        // go whole: asked for 100 bytes with 80 and 60 held, both go and 140 is returned.
        if (released >= bytes || font->glyphAtlasLastUse() > lastUse) break;
        const std::size_t held = font->glyphAtlasBytes();
        if (held == 0) continue;
        font->releaseGlyphAtlas();
        released += held;
    }
    return released;
}

FontCache& fontCache() {
    static FontCache* cache = new FontCache();
    return *cache;
}

}  // namespace engine
