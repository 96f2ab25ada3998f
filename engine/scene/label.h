#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/media/font.h"
#include "engine/media/text_layout.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"
// The three kinds of label are usually wanted together.
#include "engine/scene/bitmap_font_label.h"
#include "engine/scene/digit_label.h"

namespace engine {

// Text in a TrueType font, broken into lines and aligned by the engine itself.
//
// The font name goes through the font alias table (see FontCache); the size is in design
// points. With no box (dimensions 0 x 0) the label is as large as its text. With a box the
// text wraps at the box width and is aligned in it; the content size is the box, or the box
// width by the text's height when the box height is 0 (text wrapped to a width, growing
// downwards). The text colour is the node colour; the anchor is the centre.
//
// Line breaking uses font metrics only and runs when a property changes, so the content size
// is always current; glyph pictures are drawn into the font's atlas on first use.
//
// The laid-out text is kept as one picture in the text colour, made again only when the text,
// its layout, the font or the colour change: a frame draws the label as one copy that needs no
// tinting, where tinting every glyph every frame is what a software renderer pays most for.
class Label : public Node {
  public:
    Label();
    static Ref<Label> create(std::string_view text, std::string_view fontName, float fontSize);
    static Ref<Label> create(std::string_view text, std::string_view fontName, float fontSize,
                             Size dimensions, HorizontalAlign horizontal,
                             VerticalAlign vertical = VerticalAlign::Top);

    const char* typeName() const override { return "Label"; }

    void setString(std::string_view text);
    const std::string& string() const { return text_; }
    void setFontName(std::string_view fontName);
    const std::string& fontName() const { return fontName_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    // The text box; 0 x 0 for none.
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(HorizontalAlign alignment);
    HorizontalAlign horizontalAlignment() const { return horizontal_; }
    void setVerticalAlignment(VerticalAlign alignment);
    VerticalAlign verticalAlignment() const { return vertical_; }
    // Same as setColor: the text is drawn in the node colour.
    void setTextColor(Color3 color) { setColor(color); }

    const TextLayout& layout() const { return layout_; }
    Font* font() const { return font_.get(); }
    // The picture of the text as last drawn (null before the first draw, or when the text is
    // too large for one and is drawn glyph by glyph).
    const Texture* textPicture() const { return picture_.texture.get(); }

    // A text whose picture would be larger than this on either side is drawn glyph by glyph.
    static constexpr int kMaxPictureSide = 2048;

    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

  private:
    void reloadFont();
    void relayout();
    // Brings the text picture up to date for `color`; false when the text is drawn without one.
    bool refreshPicture(Color3 color);

    struct Picture {
        Ref<Texture> texture;
        Rect local;  // where the picture lies in the label's space
        Color3 color;
        bool stale = true;
        bool tooLarge = false;
    };

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    HorizontalAlign horizontal_ = HorizontalAlign::Left;
    VerticalAlign vertical_ = VerticalAlign::Top;
    Ref<Font> font_;
    TextLayout layout_;
    Picture picture_;
};

}  // namespace engine
