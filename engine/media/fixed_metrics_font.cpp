/*
 * Draws every inked character as a solid white box sized from the em alone, with the character
 * class deciding whether its advance is a full em, half an em or nothing.
 */
#include "engine/media/fixed_metrics_font.h"

#include <algorithm>
#include <cmath>

#include "engine/media/char_class.h"

namespace engine {

FixedMetricsFont::FixedMetricsFont(float pixelSize) : em_(std::max(1.0f, pixelSize)) {}

std::string FixedMetricsFont::name() const {
    return "fixed-metrics";
}

float FixedMetricsFont::advance(char32_t c) const {
    if (c == U'\n' || isInvisibleChar(c)) return 0;
    return isWideChar(c) ? em_ : em_ * 0.5f;
}

std::optional<GlyphBitmap> FixedMetricsFont::rasterize(char32_t c) const {
    if (isBreakingSpace(c) || isInvisibleChar(c) || c == U'\u00A0') return std::nullopt;
    // A box from the baseline up to 0.8 em, inset from both sides of its advance.
    const float inset = std::max(1.0f, std::round(em_ * 0.08f));
    // At 20 px the inset is 2, so a half-em box is 10 - 4 = 6 wide and a wide one 20 - 4 = 16. At
    // 1 px the subtraction goes negative, and the floor keeps one pixel.
    const int width = std::max(1, static_cast<int>(std::round(advance(c) - 2 * inset)));
    const int height = std::max(1, static_cast<int>(std::round(em_ * 0.8f)));
    GlyphBitmap glyph;
    glyph.left = inset;
    glyph.top = static_cast<float>(height);
    glyph.image.width = width;
    glyph.image.height = height;
    glyph.image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    return glyph;
}

}  // namespace engine
