#include "engine/scene/text_drawing.h"

#include <vector>

#include "engine/media/font.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/text_layout.h"
#include "engine/scene/quad_batch.h"

namespace engine {

void drawLaidOutText(DrawContext& ctx, const Affine& transform, const TextLayout& layout,
                     Font& font, Color4 color) {
    if (color.a == 0 || layout.glyphs.empty()) return;
    GlyphAtlas& atlas = font.glyphAtlas();
    struct Pending {
        AtlasGlyph glyph;
        Rect local;
    };
    // Look every glyph up first: packing a new one may grow a page, which changes the texture
    // coordinates of those before it.
    std::vector<Pending> pending;
    pending.reserve(layout.glyphs.size());
    for (const PlacedGlyph& placed : layout.glyphs) {
        const AtlasGlyph& g = atlas.glyph(placed.codePoint);
        if (g.page < 0) continue;
        const Size s = g.pixels.size;
        pending.push_back(
            {g, Rect(placed.pen.x + g.left, placed.pen.y + g.top - s.height, s.width, s.height)});
    }
    QuadBatch batch;
    for (const Pending& p : pending)
        batch.add(atlas.page(p.glyph.page), p.local, atlas.uvRect(p.glyph), transform, color);
    batch.draw(ctx);
}

}  // namespace engine
