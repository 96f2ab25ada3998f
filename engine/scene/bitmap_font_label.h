#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/media/bitmap_font.h"
#include "engine/media/font.h"
#include "engine/media/text_layout.h"
#include "engine/scene/node.h"

namespace engine {

// Text in a bitmap font (BMFont .fnt file and its page pictures). Lines break only at "\n";
// the content size is the widest line by the number of lines times the font's line height.
// A font file that is missing or malformed warns once and the text is drawn as fixed-metrics
// boxes instead. The anchor is the centre.
class BitmapFontLabel : public Node {
  public:
    BitmapFontLabel();
    static Ref<BitmapFontLabel> create(std::string_view text, std::string_view fontFile);

    const char* typeName() const override { return "BitmapFontLabel"; }

    void setString(std::string_view text);
    const std::string& string() const { return text_; }
    const std::string& fontFile() const { return fontFile_; }
    // Null while the placeholder is shown.
    BitmapFont* font() const { return font_.get(); }

    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

    // The em of the placeholder boxes when the font is missing.
    static constexpr float kPlaceholderSize = 30;

  private:
    struct Quad {
        int page;
        Rect local;
        Rect pixels;
    };
    void relayout();

    std::string text_;
    std::string fontFile_;
    Ref<BitmapFont> font_;
    std::vector<Quad> quads_;
    // Used only without a font.
    Ref<Font> placeholderFont_;
    TextLayout placeholderLayout_;
};

}  // namespace engine
