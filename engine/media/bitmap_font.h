#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/texture.h"

namespace engine {

// A glyph of a bitmap font: its rectangle in a page image (pixels, y down), its offset from the
// pen and the top of the line, and how far it moves the pen.
struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// A bitmap font in the AngelCode BMFont text format: "info", "common", "page", "char" and
// "kerning" lines of key=value pairs. Page images are named relative to the .fnt file.
class BitmapFont : public RefCounted {
  public:
    // `directory` is the folder of the .fnt file in the assets ("" or ending in "/").
    // Nothing when the text lacks the common line or has no characters.
    static Ref<BitmapFont> parse(std::string_view text, std::string_view directory,
                                 std::string* error = nullptr);

    int size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const std::vector<std::string>& pageFiles() const { return pages_; }
    const BitmapGlyph* glyph(char32_t codePoint) const;
    int kerning(char32_t first, char32_t second) const;
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Characters the file declares with numbers out of range, left out.
    int skippedGlyphs() const { return skippedGlyphs_; }

    // The page's picture through the texture cache (a placeholder when it is missing); null for
    // a page the file does not declare.
    Texture* pageTexture(int page);

  private:
    int size_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int skippedGlyphs_ = 0;
    std::vector<std::string> pages_;
    std::vector<Ref<Texture>> textures_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kernings_;
};

// Bitmap fonts by asset name, read once. A missing or malformed file warns once and gives null.
Ref<BitmapFont> loadBitmapFont(std::string_view assetName);
void clearBitmapFonts();

}  // namespace engine
