#pragma once

#include "engine/media/font.h"

namespace engine {

// A font that needs no file: wide (CJK, full-width) characters are one em across, others half
// an em, lines are 1.2 em apart (ascent 1 em, descent 0.2 em), and every visible glyph is a
// filled box. It stands in for a font that cannot be found, and its exact metrics make
// line-breaking results predictable.
class FixedMetricsFont : public Font {
  public:
    explicit FixedMetricsFont(float pixelSize);

    std::string name() const override;
    float pixelSize() const override { return em_; }
    float ascent() const override { return em_; }
    float descent() const override { return em_ * 0.2f; }
    float lineHeight() const override { return em_ * 1.2f; }
    float advance(char32_t codePoint) const override;
    std::optional<GlyphBitmap> rasterize(char32_t codePoint) const override;

  private:
    float em_;
};

}  // namespace engine
