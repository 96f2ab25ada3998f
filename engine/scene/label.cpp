#include "engine/scene/label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/json.h"
#include "engine/media/font_cache.h"
#include "engine/media/glyph_atlas.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/text_drawing.h"

namespace engine {

Label::Label() {
    anchor_ = {0.5f, 0.5f};
}

Ref<Label> Label::create(std::string_view text, std::string_view fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), HorizontalAlign::Left, VerticalAlign::Top);
}

Ref<Label> Label::create(std::string_view text, std::string_view fontName, float fontSize,
                         Size dimensions, HorizontalAlign horizontal, VerticalAlign vertical) {
    auto label = make<Label>();
    label->text_ = std::string(text);
    label->fontName_ = std::string(fontName);
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->horizontal_ = horizontal;
    label->vertical_ = vertical;
    label->reloadFont();
    return label;
}

void Label::setString(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    relayout();
}

void Label::setFontName(std::string_view fontName) {
    if (fontName == fontName_ && font_) return;
    fontName_ = std::string(fontName);
    reloadFont();
}

void Label::setFontSize(float size) {
    if (size == fontSize_ && font_) return;
    fontSize_ = size;
    reloadFont();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(HorizontalAlign alignment) {
    if (alignment == horizontal_) return;
    horizontal_ = alignment;
    relayout();
}

void Label::setVerticalAlignment(VerticalAlign alignment) {
    if (alignment == vertical_) return;
    vertical_ = alignment;
    relayout();
}

void Label::reloadFont() {
    font_ = fontCache().get(fontName_, fontSize_);
    relayout();
}

void Label::relayout() {
    if (!font_) font_ = fontCache().get(fontName_, fontSize_);
    layout_ = layoutText(text_, *font_, dimensions_, horizontal_, vertical_);
    setContentSize(layout_.size);
    picture_.stale = true;
}

namespace {

// Glyph pictures are white; `alpha` is their coverage. Drawn over what the picture holds so
// far, as the glyph quads would blend over each other.
void drawGlyphInto(Image& picture, const Image& page, const Rect& source, int x, int y) {
    const int sx = static_cast<int>(source.minX()), sy = static_cast<int>(source.minY());
    const int w = static_cast<int>(source.size.width), h = static_cast<int>(source.size.height);
    for (int row = std::max(0, -y); row < h && y + row < picture.height; ++row) {
        const std::uint8_t* in =
            &page.rgba[(static_cast<std::size_t>(sy + row) * page.width + sx) * 4];
        std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y + row) * picture.width) * 4];
        for (int col = std::max(0, -x); col < w && x + col < picture.width; ++col) {
            const int coverage = in[col * 4 + 3];
            if (coverage == 0) continue;
            std::uint8_t& alpha = out[(x + col) * 4 + 3];
            alpha = static_cast<std::uint8_t>(coverage + (alpha * (255 - coverage) + 127) / 255);
        }
    }
}

}  // namespace

bool Label::refreshPicture(Color3 color) {
    if (!picture_.stale && picture_.color == color) return !picture_.tooLarge;
    picture_.stale = false;
    picture_.color = color;
    picture_.tooLarge = false;

    GlyphAtlas& atlas = font_->glyphAtlas();
    struct Placed {
        AtlasGlyph glyph;
        Rect local;
    };
    // Every glyph is looked up before any page is read: packing a new one may add a page.
    std::vector<Placed> placed;
    placed.reserve(layout_.glyphs.size());
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const PlacedGlyph& g : layout_.glyphs) {
        const AtlasGlyph& entry = atlas.glyph(g.codePoint);
        if (entry.page < 0) continue;
        const Size s = entry.pixels.size;
        Rect local(g.pen.x + entry.left, g.pen.y + entry.top - s.height, s.width, s.height);
        const bool first = placed.empty();
        minX = first ? local.minX() : std::min(minX, local.minX());
        minY = first ? local.minY() : std::min(minY, local.minY());
        maxX = first ? local.maxX() : std::max(maxX, local.maxX());
        maxY = first ? local.maxY() : std::max(maxY, local.maxY());
        placed.push_back({entry, local});
    }
    if (placed.empty()) {
        picture_.texture = nullptr;
        return true;
    }
    // The picture starts where the first glyph does, fraction and all, so glyphs land on the
    // same output pixels as quads of their own would.
    const int width = static_cast<int>(std::ceil(maxX - minX));
    const int height = static_cast<int>(std::ceil(maxY - minY));
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        picture_.texture = nullptr;
        picture_.tooLarge = true;
        return false;
    }

    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Every pixel carries the colour, so filtering at the edges never darkens the text.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = color.r;
        image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b;
        image.rgba[i + 3] = 0;
    }
    const float top = minY + static_cast<float>(height);
    for (const Placed& p : placed) {
        const Image* page = atlas.pagePixels(p.glyph.page);
        if (!page) continue;
        drawGlyphInto(image, *page, p.glyph.pixels,
                      static_cast<int>(std::lround(p.local.minX() - minX)),
                      static_cast<int>(std::lround(top - p.local.maxY())));
    }
    picture_.local = Rect(minX, minY, static_cast<float>(width), static_cast<float>(height));
    if (picture_.texture) {
        picture_.texture->replaceImage(std::move(image));
    } else {
        picture_.texture = make<Texture>("text of a label", std::move(image));
    }
    return true;
}

namespace {
bool isPixelAligned(const Affine& t) {
    constexpr float kEpsilon = 1e-3f;
    return std::fabs(t.a - 1) < kEpsilon && std::fabs(t.d - 1) < kEpsilon &&
           std::fabs(t.b) < kEpsilon && std::fabs(t.c) < kEpsilon;
}
}  // namespace

void Label::draw(DrawContext& ctx, const Affine& transform) {
    if (!font_) return;
    const Color3 c = displayedColor();
    const std::uint8_t opacity = displayedOpacity();
    if (opacity == 0) return;
    // A picture of the whole text pays off only when it is copied one to one: scaled or turned,
    // the software renderer blends every pixel of its box, gaps between glyphs included, which
    // costs more than the glyph quads themselves (a label inside a sprite scaled to 0.88).
    if (!isPixelAligned(transform) || !refreshPicture(c)) {
        drawLaidOutText(ctx, transform, layout_, *font_, {c.r, c.g, c.b, opacity});
        return;
    }
    if (picture_.texture)
        ctx.texturedQuad(picture_.texture.get(), picture_.local, Rect(0, 0, 1, 1), transform,
                         {255, 255, 255, opacity});
}

void Label::describeExtra(JsonWriter& out) const {
    out.field("text", text_);
    out.field("font", fontName_);
    out.field("size", fontSize_);
}

}  // namespace engine
