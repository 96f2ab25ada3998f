#pragma once

#include "engine/core/math.h"

namespace engine {

class DrawContext;
class Font;
struct TextLayout;

// Draws laid-out text with the font's glyph atlas: one quad per glyph with ink, tinted with
// `color` (glyphs are white).
void drawLaidOutText(DrawContext& ctx, const Affine& transform, const TextLayout& layout,
                     Font& font, Color4 color);

}  // namespace engine
