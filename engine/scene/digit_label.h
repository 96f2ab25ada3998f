#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace engine {

// Text drawn from an atlas picture of equal cells holding consecutive characters, row by row
// from `firstChar` (a strip of digits, say). Each character takes one cell; characters the atlas
// does not hold leave their cell empty. The content size is the cells side by side.
//
// The anchor is the lower left corner: such counters are placed by where they start, beside the
// caption they belong to.
class DigitLabel : public Node {
  public:
    DigitLabel();
    static Ref<DigitLabel> create(std::string_view text, std::string_view atlasFile, int cellWidth,
                                  int cellHeight, char32_t firstChar);

    const char* typeName() const override { return "DigitLabel"; }

    void setString(std::string_view text);
    const std::string& string() const { return text_; }
    const std::string& atlasFile() const { return atlasFile_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    char32_t firstChar() const { return firstChar_; }
    Texture* texture() const { return texture_.get(); }

    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

  private:
    void relayout();

    std::string text_;
    std::u32string chars_;
    std::string atlasFile_;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    char32_t firstChar_ = U'0';
    Ref<Texture> texture_;
};

}  // namespace engine
