/*
 * Draws text as a row of equal cells cut from an atlas picture. Setting the text decodes it into
 * code points, whose number alone gives the width; drawing turns each code point into a column and
 * row of the atlas, counted from the first character. If the cache supplied its placeholder
 * texture, plain boxes are drawn instead.
 */
#include "engine/scene/digit_label.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/media/char_class.h"
#include "engine/media/texture_cache.h"
#include "engine/core/utf8.h"
#include "engine/scene/quad_batch.h"

namespace engine {

DigitLabel::DigitLabel() {
    anchor_ = {0, 0};
}

Ref<DigitLabel> DigitLabel::create(std::string_view text, std::string_view atlasFile, int cellWidth,
                                   int cellHeight, char32_t firstChar) {
    auto label = make<DigitLabel>();
    label->atlasFile_ = std::string(atlasFile);
    // At least 1, because drawing divides the atlas size by the cell size.
    label->cellWidth_ = std::max(1, cellWidth);
    label->cellHeight_ = std::max(1, cellHeight);
    label->firstChar_ = firstChar;
    // A missing atlas gives the cache's placeholder and its one warning; cells then draw boxes.
    label->texture_ = textureCache().get(atlasFile);
    label->text_ = std::string(text);
    label->relayout();
    return label;
}

void DigitLabel::setString(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    relayout();
}

void DigitLabel::relayout() {
    chars_.clear();
    // One cell per code point, not per byte; a line break takes a cell like any other character.
    for (const DecodedChar& c : decodeUtf8(text_)) chars_.push_back(c.codePoint);
    setContentSize(Size(static_cast<float>(cellWidth_) * static_cast<float>(chars_.size()),
                        chars_.empty() ? 0.0f : static_cast<float>(cellHeight_)));
}

void DigitLabel::draw(DrawContext& ctx, const Affine& transform) {
    if (!texture_ || chars_.empty()) return;
    const Color3 c = displayedColor();
    const Color4 color{c.r, c.g, c.b, displayedOpacity()};
    const auto cw = static_cast<float>(cellWidth_), ch = static_cast<float>(cellHeight_);
    QuadBatch batch;
    if (texture_->isPlaceholder()) {
        // Leaves a gap around each box: a cell 20 wide has an inset of 2 and a box 16 wide.
        const float inset = std::max(1.0f, cw * 0.1f);
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            // Positions come from `i`, so a skipped character leaves its cell blank without moving
            // the later ones.
            if (isBreakingSpace(chars_[i]) || isInvisibleChar(chars_[i])) continue;
            batch.add(
                nullptr,
                Rect(static_cast<float>(i) * cw + inset, inset, cw - 2 * inset, ch - 2 * inset),
                Rect(0, 0, 1, 1), transform, color);
        }
        batch.draw(ctx);
        return;
    }
    const int columns = texture_->width() / cellWidth_;
    const int rows = texture_->height() / cellHeight_;
    const auto tw = static_cast<float>(texture_->width());
    const auto th = static_cast<float>(texture_->height());
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        // Keeps the index below from being negative.
        if (chars_[i] < firstChar_) continue;
        const long long index = static_cast<long long>(chars_[i]) - firstChar_;
        // Also guards the division by `columns`: an atlas narrower than one cell has 0 columns, so
        // every index is skipped here.
        if (index >= static_cast<long long>(columns) * rows) continue;
        // With 5 columns starting at '0', '7' has index 7 and lies in column 2 of row 1.
        const auto column = static_cast<float>(index % columns);
        const auto row = static_cast<float>(index / columns);
        batch.add(texture_.get(), Rect(static_cast<float>(i) * cw, 0, cw, ch),
                  Rect(column * cw / tw, row * ch / th, cw / tw, ch / th), transform, color);
    }
    batch.draw(ctx);
}

void DigitLabel::describeExtra(JsonWriter& out) const {
    out.field("text", text_);
    out.field("font", atlasFile_);
    out.field("size", cellHeight_);
}

}  // namespace engine
