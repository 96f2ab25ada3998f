#include "engine/scene/label.h"

#include "engine/core/json.h"
#include "engine/media/font_cache.h"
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
}

void Label::draw(DrawContext& ctx, const Affine& transform) {
    if (!font_) return;
    const Color3 c = displayedColor();
    drawLaidOutText(ctx, transform, layout_, *font_, {c.r, c.g, c.b, displayedOpacity()});
}

void Label::describeExtra(JsonWriter& out) const {
    out.field("text", text_);
    out.field("font", fontName_);
    out.field("size", fontSize_);
}

}  // namespace engine
