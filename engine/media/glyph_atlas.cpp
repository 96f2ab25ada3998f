/*
 * Packs a font's glyphs into page textures on demand. A lookup that misses rasterises the
 * character, finds room on the last page or starts a new one, copies the pixels in and marks the
 * page dirty; asking for that page then reports the change to its texture. Pages start with no
 * height and grow downwards, so glyph positions are stored in pixels and converted to texture
 * coordinates only when requested.
 */
#include "engine/media/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/media/font.h"

namespace engine {

namespace {

// A gap between glyphs keeps filtering from bleeding neighbours into each other.
constexpr int kPadding = 1;

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const Font& font)
    : font_(font),
      // Room for about sixteen glyphs a row.
      pageWidth_(std::clamp(nextPowerOfTwo(static_cast<int>(std::ceil(font.lineHeight() * 16))),
                            256, kMaxPageSide)) {}

// Characters without ink are recorded too, with page -1, so they are not rasterised again. The
// returned reference survives later insertions, because an unordered_map does not move its
// elements.
const AtlasGlyph& GlyphAtlas::glyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
    AtlasGlyph entry;
    if (auto bitmap = font_.rasterize(codePoint);
        bitmap && bitmap->image.width > 0 && bitmap->image.height > 0 &&
        bitmap->image.rgba.size() >=
            static_cast<std::size_t>(bitmap->image.width) * bitmap->image.height * 4) {
        const int w = bitmap->image.width, h = bitmap->image.height;
        int x = 0, y = 0;
        int index = pageCount() - 1;
        // Only the newest page is tried; space left on earlier pages is not revisited.
        if (index < 0 || !place(pages_[index], w, h, x, y)) {
            // Passing the padded width lets a glyph wider than the usual page still fit across its
            // new one.
            newPage(w + kPadding);
            index = pageCount() - 1;
            // Only a glyph taller than a whole page fails here; it is left without ink.
            if (!place(pages_[index], w, h, x, y))
                return glyphs_.emplace(codePoint, entry).first->second;
        }
        Page& page = pages_[index];
        Image& pixels = page.texture->editPixels();
        // A renderer may hold the page with red and blue exchanged, so new glyphs must follow that
        // order to match the pixels around them.
        const bool swapped = page.texture->pixelOrder() != PixelOrder::Rgba;
        for (int row = 0; row < h; ++row) {
            std::uint8_t* to =
                &pixels.rgba[(static_cast<std::size_t>(y + row) * pixels.width + x) * 4];
            const std::uint8_t* from = &bitmap->image.rgba[static_cast<std::size_t>(row) * w * 4];
            std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
            // Written in the order the page is held in.
            if (swapped)
                for (int col = 0; col < w; ++col) std::swap(to[col * 4], to[col * 4 + 2]);
        }
        page.dirty = true;
        entry.page = index;
        entry.pixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                            static_cast<float>(h));
        entry.left = bitmap->left;
        entry.top = bitmap->top;
    }
    return glyphs_.emplace(codePoint, entry).first->second;
}

bool GlyphAtlas::place(Page& page, int w, int h, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    const Image& pixels = page.texture->heldPixels();
    if (pw > pixels.width) return false;
    // Glyphs fill a shelf from left to right. On a 256 wide page with the cursor at 240, a 20 wide
    // glyph needs 21, so it opens a new shelf below the tallest glyph of the current one.
    if (page.cursorX + pw > pixels.width) {
        page.shelfY += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    const int needed = page.shelfY + ph;
    if (needed > pixels.height) {
        if (needed > kMaxPageSide) return false;
        growHeight(page, needed);
    }
    x = page.cursorX;
    y = page.shelfY;
    page.cursorX += pw;
    page.shelfHeight = std::max(page.shelfHeight, ph);
    return true;
}

void GlyphAtlas::growHeight(Page& page, int minimumHeight) {
    // Doubling keeps growth rare: a need of 70 rows gives 128.
    const int height = std::min(kMaxPageSide, nextPowerOfTwo(minimumHeight));
    // Rows are top-down, so the pixels packed so far keep their place and only uv heights
    // change; uvRect() reads the current size. Cleared rows are the same in either order.
    Image& pixels = page.texture->editPixels();
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * height * 4, 0);
    pixels.height = height;
    // Moved pixels are told of at once, so nothing drawn from the old ones is kept.
    page.texture->pixelsChanged();
    // The notice just sent covers everything packed so far; glyph() sets the flag again after
    // copying the new glyph in.
    page.dirty = false;
}

GlyphAtlas::Page& GlyphAtlas::newPage(int minimumWidth) {
    Page page;
    Image empty;
    empty.width = std::max(pageWidth_, minimumWidth);
    // The first place() call sees no rows and grows the page to fit, so a page costs no pixel
    // memory before that.
    empty.height = 0;
    page.texture = make<Texture>(
        font_.name() + " " + std::to_string(static_cast<int>(std::lround(font_.pixelSize()))) +
            "px glyphs #" + std::to_string(pages_.size()),
        std::move(empty));
    pages_.push_back(std::move(page));
    return pages_.back();
}

Texture* GlyphAtlas::page(int index) {
    if (index < 0 || index >= pageCount()) return nullptr;
    Page& page = pages_[index];
    if (page.dirty) {
        page.texture->pixelsChanged();
        page.dirty = false;
    }
    return page.texture.get();
}

const Image* GlyphAtlas::pagePixels(int index) const {
    if (index < 0 || index >= pageCount()) return nullptr;
    return &pages_[index].texture->heldPixels();
}

std::size_t GlyphAtlas::bytes() const {
    std::size_t total = 0;
    for (const Page& page : pages_) total += page.texture->bytes();
    return total;
}

// The result holds only until the page grows: a glyph at y 64 has v 0.5 on a 128 high page and
// 0.25 once it is 256 high. A glyph without ink gives an empty rectangle.
Rect GlyphAtlas::uvRect(const AtlasGlyph& glyph) const {
    if (glyph.page < 0 || glyph.page >= pageCount()) return {};
    const Image& pixels = pages_[glyph.page].texture->heldPixels();
    const auto w = static_cast<float>(pixels.width), h = static_cast<float>(pixels.height);
    return {glyph.pixels.minX() / w, glyph.pixels.minY() / h, glyph.pixels.size.width / w,
            glyph.pixels.size.height / h};
}

}  // namespace engine
