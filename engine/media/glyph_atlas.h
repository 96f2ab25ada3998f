#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/media/texture.h"

namespace engine {

class Font;

// Where a glyph of the atlas is: its page, its pixel rectangle there (y down) and its
// placement from the pen at the baseline. `page` is -1 for a glyph without ink.
struct AtlasGlyph {
    int page = -1;
    Rect pixels;
    float left = 0;
    float top = 0;
};

// The glyphs of one font at one size, rasterised once and packed in shelves into page
// textures, whose pixels are the only copy. Labels look glyphs up every frame; only characters
// never seen before are drawn. A page's texture is told of new pixels when the page is next
// asked for, so a label that brings many new characters costs one upload per page, not one per
// glyph.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(const Font& font);

    const AtlasGlyph& glyph(char32_t codePoint);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page's texture with every glyph packed so far.
    Texture* page(int index);
    // The glyph's rectangle in texture coordinates of its page, as the page is now.
    Rect uvRect(const AtlasGlyph& glyph) const;
    // The page's pixels as packed so far, for drawing glyphs into pictures of their own: in the
    // order a renderer may have put them in, so only their alpha (the fourth byte) is to be
    // read. Valid until the next glyph() call, which may add a page, or the page is drawn.
    const Image* pagePixels(int index) const;

    // Bytes of the pages' pixels.
    std::size_t bytes() const;

    static constexpr int kMaxPageSide = 2048;

  private:
    struct Page {
        Ref<Texture> texture;
        int shelfY = 0;
        int shelfHeight = 0;
        int cursorX = 0;
        bool dirty = false;
    };

    // Finds room for a w x h image; false when a new page is needed.
    bool place(Page& page, int w, int h, int& x, int& y);
    void growHeight(Page& page, int minimumHeight);
    Page& newPage(int minimumWidth);

    const Font& font_;
    int pageWidth_;
    std::vector<Page> pages_;
    std::unordered_map<char32_t, AtlasGlyph> glyphs_;
};

}  // namespace engine
