#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/media/texture.h"

namespace engine {

class GlyphAtlas;

// One glyph drawn white, its coverage in the alpha channel, and where it sits: `left` is the
// distance from the pen to the image's left edge, `top` the height of the image's top edge
// above the baseline (both in pixels).
struct GlyphBitmap {
    Image image;
    float left = 0;
    float top = 0;
};

// A typeface at one pixel size. Metrics are in pixels; at the design resolution one pixel is
// one design point. Implemented by the platform (TrueType files) and by the built-in
// fixed-metrics font.
class Font : public RefCounted {
  public:
    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // What the font was made from, for logs and texture names.
    virtual std::string name() const = 0;
    virtual float pixelSize() const = 0;
    // Above the baseline, positive.
    virtual float ascent() const = 0;
    // Below the baseline, positive.
    virtual float descent() const = 0;
    // Distance between the baselines of two lines.
    virtual float lineHeight() const = 0;
    virtual float advance(char32_t codePoint) const = 0;
    // Nothing for characters without ink (spaces, controls).
    virtual std::optional<GlyphBitmap> rasterize(char32_t codePoint) const = 0;

    // The glyphs of this font that have been drawn, kept in textures for reuse.
    GlyphAtlas& glyphAtlas();
    // Bytes the atlas holds (0 without one), and when it was last asked for (a count shared by
    // every font).
    std::size_t glyphAtlasBytes() const;
    unsigned long long glyphAtlasLastUse() const { return atlasLastUse_; }
    // The count every font's glyphAtlas() advances.
    static unsigned long long glyphAtlasUses();
    // Forgets every glyph drawn: they are drawn again when next needed. Not while a frame is
    // drawn, which may hold its pages.
    void releaseGlyphAtlas();

  private:
    std::unique_ptr<GlyphAtlas> atlas_;
    unsigned long long atlasLastUse_ = 0;
};

// Opens font files; the platform supplies one.
class FontProvider {
  public:
    virtual ~FontProvider() = default;
    // `filePath` is a file system path; null when the file cannot be opened as a font.
    virtual Ref<Font> open(const std::string& filePath, int pixelSize) = 0;
};

// Installing a provider forgets the fonts resolved so far, so labels made afterwards use it.
void setFontProvider(std::unique_ptr<FontProvider> provider);
FontProvider* fontProvider();

}  // namespace engine
