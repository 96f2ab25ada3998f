/*
 * Lays text out into quads in the node's own space whenever the text changes, and draws those
 * quads from the font's page textures. Creation loads the font and so settles which of two paths
 * the label follows: with a font, the layout fills the quad list; without one, it keeps a layout
 * in the placeholder font. Drawing makes the same choice by testing the font again.
 */
#include "engine/scene/bitmap_font_label.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/utf8.h"
#include "engine/media/fixed_metrics_font.h"
#include "engine/scene/quad_batch.h"
#include "engine/scene/text_drawing.h"

namespace engine {

BitmapFontLabel::BitmapFontLabel() {
    anchor_ = {0.5f, 0.5f};
}

Ref<BitmapFontLabel> BitmapFontLabel::create(std::string_view text, std::string_view fontFile) {
    auto label = make<BitmapFontLabel>();
    label->fontFile_ = std::string(fontFile);
    label->font_ = loadBitmapFont(fontFile);
    if (!label->font_) label->placeholderFont_ = make<FixedMetricsFont>(kPlaceholderSize);
    label->text_ = std::string(text);
    // The font or its placeholder must be set by now, because the layout dereferences whichever
    // one is in use.
    label->relayout();
    return label;
}

void BitmapFontLabel::setString(std::string_view text) {
    // The font does not change after creation, so equal text would give the same layout.
    if (text == text_) return;
    text_ = std::string(text);
    relayout();
}

void BitmapFontLabel::relayout() {
    quads_.clear();
    if (!font_) {
        placeholderLayout_ = layoutText(text_, *placeholderFont_);
        setContentSize(placeholderLayout_.size);
        return;
    }
    // Glyphs are placed from the top of each line down; y is flipped once the height is known.
    struct Placed {
        int page;
        float x, yFromTop, w, h;
        Rect pixels;
    };
    std::vector<Placed> placed;
    const auto lineHeight = static_cast<float>(font_->lineHeight());
    float pen = 0, widest = 0;
    // Empty text has no lines and no height, while "a\n" counts as two lines.
    int lines = text_.empty() ? 0 : 1;
    char32_t previous = 0;
    for (const DecodedChar& c : decodeUtf8(text_)) {
        if (c.codePoint == U'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            // Kerning must not reach across a line break.
            previous = 0;
            ++lines;
            continue;
        }
        const BitmapGlyph* g = font_->glyph(c.codePoint);
        // A character the font lacks takes no room, and `previous` stays, so its two neighbours
        // are kerned as a pair.
        if (!g) continue;
        // Added before the glyph is placed, so it shifts this glyph and the rest of the line.
        if (previous) pen += static_cast<float>(font_->kerning(previous, c.codePoint));
        const float lineTop = lineHeight * static_cast<float>(lines - 1);
        // A glyph without area adds no quad but still advances the pen below.
        if (g->width > 0 && g->height > 0) {
            placed.push_back({g->page, pen + static_cast<float>(g->xOffset),
                              lineTop + static_cast<float>(g->yOffset),
                              static_cast<float>(g->width), static_cast<float>(g->height),
                              Rect(static_cast<float>(g->x), static_cast<float>(g->y),
                                   static_cast<float>(g->width), static_cast<float>(g->height))});
        }
        pen += static_cast<float>(g->xAdvance);
        previous = c.codePoint;
    }
    // The last line has no break after it to measure it in the loop.
    widest = std::max(widest, pen);
    const float height = lineHeight * static_cast<float>(lines);
    // With two lines of 40 the height is 80: a glyph 20 high that starts 50 below the top gets its
    // lower edge at 80 - 50 - 20 = 10.
    for (const Placed& p : placed)
        quads_.push_back({p.page, Rect(p.x, height - p.yFromTop - p.h, p.w, p.h), p.pixels});
    setContentSize(Size(widest, height));
}

void BitmapFontLabel::draw(DrawContext& ctx, const Affine& transform) {
    const Color3 c = displayedColor();
    const Color4 color{c.r, c.g, c.b, displayedOpacity()};
    if (!font_) {
        drawLaidOutText(ctx, transform, placeholderLayout_, *placeholderFont_, color);
        return;
    }
    QuadBatch batch;
    for (const Quad& q : quads_) {
        Texture* page = font_->pageTexture(q.page);
        // The size tests also keep the divisions below from dividing by zero.
        if (!page || page->isPlaceholder() || page->width() <= 0 || page->height() <= 0) {
            // The picture is missing: a box where the glyph would be.
            batch.add(nullptr, q.local, Rect(0, 0, 1, 1), transform, color);
            continue;
        }
        const auto tw = static_cast<float>(page->width()), th = static_cast<float>(page->height());
        if (q.pixels.maxX() > tw || q.pixels.maxY() > th) {
            // A glyph outside its page would draw whatever the texture wraps to.
            batch.add(nullptr, q.local, Rect(0, 0, 1, 1), transform, color);
            continue;
        }
        // Page pixels become fractions of the page: on a page 256 wide, a glyph at x 64 and 32
        // wide starts at 0.25 and spans 0.125.
        batch.add(page, q.local,
                  Rect(q.pixels.minX() / tw, q.pixels.minY() / th, q.pixels.size.width / tw,
                       q.pixels.size.height / th),
                  transform, color);
    }
    batch.draw(ctx);
}

void BitmapFontLabel::describeExtra(JsonWriter& out) const {
    out.field("text", text_);
    out.field("font", fontFile_);
    out.field("size", font_ ? static_cast<float>(font_->size()) : kPlaceholderSize);
}

}  // namespace engine
