#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Font;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

// A character with ink or advance, placed: `pen` is the left end of its advance on the
// baseline, in a space whose origin is the bottom left of the laid-out size, y up.
struct PlacedGlyph {
    char32_t codePoint = 0;
    Vec2 pen;
    float advance = 0;
};

struct LaidOutLine {
    // The line's characters, without the spaces it broke after.
    std::string text;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    // Left end of the line and its width without hanging spaces.
    float left = 0;
    float width = 0;
    float baseline = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<LaidOutLine> lines;
    // The text's own extent: its widest line by the number of lines times the line height.
    Size textSize;
    // The size the text was placed in: the box where it has one, the text's own otherwise
    // (a box of height 0 takes the text's height).
    Size size;
};

// Breaks and places a text in a box. A box width of 0 means no wrapping, and a box height of 0
// a height that follows the text.
//
// Lines break at every "\n"; between two characters when either is a CJK (wide) character; and
// after spaces in other scripts, which then hang past the line's end. A closing mark (，。、 ) .
// and kin) never starts a line and an opening mark (（《「 ( and kin) never ends one: the mark
// takes its neighbour along to the next line. A word wider than the box is cut where it must.
// Each line is aligned in the box width; the block of lines in the box height.
TextLayout layoutText(std::string_view utf8, const Font& font, Size box = {},
                      HorizontalAlign horizontal = HorizontalAlign::Left,
                      VerticalAlign vertical = VerticalAlign::Top);

}  // namespace engine
