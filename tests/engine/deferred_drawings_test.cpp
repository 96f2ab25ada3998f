/*
 * Draws the same lists of drawings twice, at once through drawNow and later through a
 * DeferredDrawings queue, and requires identical pixels. The queue may leave out what later
 * drawings hide, going by hints in each SurfaceDrawing such as solid, solidRows and drawn; drawNow
 * ignores those, so its result is the measure. Pictures owns the source surfaces and the hints
 * computed from them, and the drawings point into it, so it has to live until drawInto has run.
 * Random choices come from one seeded generator passed by reference, which makes each run repeat
 * the same frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/deferred_drawings.h"
#include "platform/core/surface_copy.h"
#include "platform/core/surface_triangle.h"
#include "tests/engine/surface_test_support.h"

namespace {

using platform::SurfaceDrawing;
using Kind = SurfaceDrawing::Kind;

using surface_test::pixelsOf;
using surface_test::put;
using surface_test::surface;

// Each drawing straight into the target at once, as the backend drew before it kept them.
void drawNow(const SurfaceDrawing& d, SDL_Surface& target) {
    switch (d.kind) {
        case Kind::kCopy:
            platform::copySurfacePart(*d.source, d.part, target, d.at, d.clip);
            break;
        case Kind::kBlend:
            // The runs describe one exact part of the source, so a drawing that sets them must use
            // that same part.
            platform::blendSurfacePart(*d.source, d.part, target, d.at, d.clip, d.runs);
            break;
        case Kind::kTint:
            platform::tintSurfacePart(*d.source, d.part, target, d.at, d.clip, d.r, d.g, d.b, d.a,
                                      d.blend);
            break;
        case Kind::kFill:
            platform::fillSurfaceRect(target, d.at, d.clip, d.pixel);
            break;
        case Kind::kBlendFill:
            platform::blendFillSurfaceRect(target, d.at, d.clip, d.r, d.g, d.b, d.a);
            break;
        case Kind::kTriangle:
            platform::drawTriangleStraight(*d.source, d.corners[0], d.corners[1], d.corners[2],
                                           target, d.clip, d.r, d.g, d.b, d.a, d.blend);
            break;
    }
}

// Pictures like a frame's: an opaque background, a panel solid in the middle with a partly
// clear rim and clear corners (large enough to hide what is under it), a tile like it but
// smaller with a clear strip on the right (drawn only round the rest), and a small sprite
// partly clear all over.
struct Pictures {
    SDL_Surface* background = surface(360, 300);
    SDL_Surface* panel = surface(240, 200);
    SDL_Surface* tile = surface(80, 70);
    SDL_Surface* sprite = surface(40, 36);
    platform::AlphaRuns panelRuns, backgroundRuns;
    platform::PartShape tileShape;

    // The order of the calls to lot() is part of the outcome: an added or moved call changes the
    // pictures and the frames made after them.
    explicit Pictures(std::mt19937& lot) {
        for (int y = 0; y < background->h; ++y)
            for (int x = 0; x < background->w; ++x) put(background, x, y, lot() | 0xFF000000u);
        for (int y = 0; y < panel->h; ++y)
            for (int x = 0; x < panel->w; ++x) {
                // Distance to the nearest edge: 0 to 3 is clear, 4 to 19 gets alpha 1 to 254, and
                // from 20 on it is opaque. The rim cannot draw 0 or 255, so the solid middle is
                // exactly 200 x 160.
                const int rim = std::min({x, y, panel->w - 1 - x, panel->h - 1 - y});
                const std::uint32_t alpha = rim < 4 ? 0 : rim < 20 ? lot() % 254 + 1 : 255;
                put(panel, x, y, alpha << 24 | (lot() & 0xFFFFFF));
            }
        for (int y = 0; y < tile->h; ++y)
            for (int x = 0; x < tile->w; ++x) {
                // Subtracting 17 instead of 1 on the right moves that edge in by 16 columns.
                // Column 62 has distance 1 and is still drawn, column 63 has 0 and is clear.
                const int rim = std::min({x, y, tile->w - 17 - x, tile->h - 1 - y});
                const std::uint32_t alpha = rim < 1 ? 0 : rim < 3 ? lot() % 254 + 1 : 255;
                put(tile, x, y, alpha << 24 | (lot() & 0xFFFFFF));
            }
        tileShape = platform::shapeOf(*tile, {0, 0, tile->w, tile->h});
        for (int y = 0; y < sprite->h; ++y)
            for (int x = 0; x < sprite->w; ++x) put(sprite, x, y, lot());
        panelRuns = platform::alphaRunsOf(*panel, {0, 0, panel->w, panel->h});
        // These runs hold for the top left 200 x 160 only, and a drawing that uses them has to
        // take just that part.
        backgroundRuns = platform::alphaRunsOf(*background, {0, 0, 200, 160});
    }
    // Frees the four surfaces, so a Pictures is handed on by reference; a copy would free them
    // again.
    ~Pictures() {
        SDL_FreeSurface(background);
        SDL_FreeSurface(panel);
        SDL_FreeSurface(tile);
        SDL_FreeSurface(sprite);
    }
};

// A frame's worth of drawings by lot: every kind, over and under one another, cut by clips and
// by the target's edges.
std::vector<SurfaceDrawing> drawingsByLot(std::mt19937& lot, const Pictures& pictures, int w,
                                          int h) {
    const auto within = [&](int lo, int hi) {
        // Both ends are included: within(5, 40) takes lot() modulo 36 and gives 5 to 40.
        return lo + static_cast<int>(lot() % (hi - lo + 1));
    };
    const auto anyClip = [&]() -> SDL_Rect {
        if (lot() % 2) return {0, 0, w, h};
        // May start up to 20 outside the target, reach past its far edge, or have zero width or
        // height and let nothing through.
        return {within(-20, w / 2), within(-20, h / 2), within(0, w), within(0, h)};
    };
    std::vector<SurfaceDrawing> drawings;
    // Most frames begin with a clear or an opaque background.
    SurfaceDrawing first;
    first.kind = lot() % 2 ? Kind::kFill : Kind::kCopy;
    first.source = pictures.background;
    first.part = {0, 0, w, h};
    first.at = {0, 0, w, h};
    first.clip = {0, 0, w, h};
    first.pixel = lot();
    drawings.push_back(first);
    const int count = within(5, 40);
    for (int i = 0; i < count; ++i) {
        SurfaceDrawing d;
        d.clip = anyClip();
        d.r = static_cast<std::uint8_t>(lot() % 3 ? 255 : lot());
        d.g = static_cast<std::uint8_t>(lot() % 3 ? 255 : lot());
        d.b = static_cast<std::uint8_t>(lot() % 3 ? 255 : lot());
        d.a = static_cast<std::uint8_t>(lot() % 2 ? 255 : lot());
        d.blend = lot() % 4 != 0;
        const int pick = static_cast<int>(lot() % 9);
        const SDL_Surface* source = pick < 2   ? pictures.panel
                                    : pick < 3 ? pictures.background
                                    : pick < 6 ? pictures.tile
                                               : pictures.sprite;
        d.source = source;
        // A part within the picture, or one reaching past it, placed anywhere.
        const int px = within(-4, source->w / 2), py = within(-4, source->h / 2);
        // From px = 20 in the 40 wide sprite the width is 1 to 24, so the part ends at most 4 past
        // the right edge; a negative px starts up to 4 before the left one.
        d.part = {px, py, within(1, source->w - std::max(px, 0) + 4),
                  within(1, source->h - std::max(py, 0) + 4)};
        d.at = {within(-60, w - 10), within(-60, h - 10), d.part.w, d.part.h};
        switch (lot() % 7) {
            case 0:
                d.kind = Kind::kCopy;
                break;
            case 1:
            case 2:
                d.kind = Kind::kBlend;
                if (source == pictures.panel && lot() % 4 != 0) {
                    // The runs and the solid middle were computed for the whole panel, so part and
                    // at are set to its full size; with another part they would describe the wrong
                    // pixels.
                    d.part = {0, 0, source->w, source->h};
                    d.at.w = source->w;
                    d.at.h = source->h;
                    d.runs = &pictures.panelRuns;
                    d.solid = {d.runs->solid.x, d.runs->solid.y, d.runs->solid.w, d.runs->solid.h};
                } else if (source == pictures.tile && lot() % 2) {
                    d.part = {0, 0, source->w, source->h};
                    d.at.w = source->w;
                    d.at.h = source->h;
                    const platform::SolidRect &t = pictures.tileShape.solid,
                                              &n = pictures.tileShape.drawn;
                    d.solid = {t.x, t.y, t.w, t.h};
                    d.trimmed = true;
                    d.drawn = {n.x, n.y, n.w, n.h};
                    d.solidRows = pictures.tileShape.solidRows.data();
                } else if (source == pictures.background && lot() % 2) {
                    d.part = {0, 0, 200, 160};
                    d.at.w = 200;
                    d.at.h = 160;
                    d.runs = &pictures.backgroundRuns;
                    d.solid = {d.runs->solid.x, d.runs->solid.y, d.runs->solid.w, d.runs->solid.h};
                }
                break;
            case 3:
                d.kind = Kind::kTint;
                if (source == pictures.tile && lot() % 2) {
                    d.part = {0, 0, source->w, source->h};
                    d.at.w = source->w;
                    d.at.h = source->h;
                    const platform::SolidRect &t = pictures.tileShape.solid,
                                              &n = pictures.tileShape.drawn;
                    // Below full opacity the tile's middle lets the ground show through, so it is
                    // then not declared solid. The clear border is trimmed at any opacity.
                    if (d.blend && d.a == 255) {
                        d.solid = {t.x, t.y, t.w, t.h};
                        d.solidRows = pictures.tileShape.solidRows.data();
                    }
                    d.trimmed = true;
                    d.drawn = {n.x, n.y, n.w, n.h};
                }
                if (source == pictures.panel && d.blend && lot() % 2) {
                    // Tinted at full opacity, the panel's solid middle still hides.
                    d.part = {0, 0, source->w, source->h};
                    d.at.w = source->w;
                    d.at.h = source->h;
                    d.solid = {pictures.panelRuns.solid.x, pictures.panelRuns.solid.y,
                               pictures.panelRuns.solid.w, pictures.panelRuns.solid.h};
                }
                break;
            case 4:
                d.kind = Kind::kFill;
                d.pixel = lot();
                break;
            case 5:
                d.kind = Kind::kBlendFill;
                // Replaces the alpha chosen above by 1 to 254, so this fill is neither fully clear
                // nor opaque.
                d.a = static_cast<std::uint8_t>(lot() % 254 + 1);
                break;
            default: {
                d.kind = Kind::kTriangle;
                d.source = pictures.sprite;
                for (platform::TriangleCorner& c : d.corners)
                    c = {within(-80, 2 * w + 80), within(-80, 2 * h + 80),
                         within(0, pictures.sprite->w), within(0, pictures.sprite->h)};
                // The continue belongs to the for loop, so a refused triangle is not added and the
                // frame has one drawing fewer.
                if (!platform::canDrawTriangleStraight(*d.source, d.corners[0], d.corners[1],
                                                       d.corners[2]))
                    continue;
            }
        }
        drawings.push_back(d);
    }
    return drawings;
}

// Frames of drawings by lot, drawn at once one by one and kept then drawn band by band with
// what is hidden left out: the same bytes, for bands of every kind of height (one row, rows
// that cut every drawing, more than the frame).
TEST(DeferredDrawings, KeptDrawingsGiveTheSamePixelsAsDrawingEachAtOnce) {
    constexpr int kW = 320, kH = 240;
    std::mt19937 lot(2026);
    const Pictures pictures(lot);
    ASSERT_GT(pictures.panelRuns.solid.w * pictures.panelRuns.solid.h, 128 * 128);
    // The tile's solid middle within its rim, and what is not clear.
    const platform::PartShape& tile = pictures.tileShape;
    // Each pair is packed into one number, 3 and 3 into 3003. Columns 3 to 60 and rows 3 to 66 are
    // solid, 58 x 64; columns 1 to 62 and rows 1 to 68 are not clear, 62 x 68.
    ASSERT_EQ(tile.solid.x * 1000 + tile.solid.y, 3 * 1000 + 3);
    ASSERT_EQ(tile.solid.w * 1000 + tile.solid.h, 58 * 1000 + 64);
    ASSERT_EQ(tile.drawn.x * 1000 + tile.drawn.y, 1 * 1000 + 1);
    ASSERT_EQ(tile.drawn.w * 1000 + tile.drawn.h, 62 * 1000 + 68);
    SDL_Surface* now = surface(kW, kH);
    SDL_Surface* kept = surface(kW, kH);
    for (int frame = 0; frame < 300; ++frame) {
        const std::vector<SurfaceDrawing> drawings = drawingsByLot(lot, pictures, kW, kH);
        // Both surfaces start from the same random pixel, so places that no drawing covers must
        // match as well. The kept surface is refilled before each band height to wipe the last
        // result.
        const std::uint32_t before = lot();
        SDL_FillRect(now, nullptr, before);
        for (const SurfaceDrawing& d : drawings) drawNow(d, *now);
        // With 240 rows, bands of 64 make three full ones and a last one of 48, and 1000 takes the
        // frame in one.
        for (int band : {0, 1, 7, 64, 1000}) {
            SDL_FillRect(kept, nullptr, before);
            platform::DeferredDrawings queue;
            queue.setBandRows(band);
            for (const SurfaceDrawing& d : drawings) queue.add(d);
            queue.drawInto(*kept);
            ASSERT_TRUE(queue.empty());
            // Compared inside ASSERT_TRUE, so a failure prints the message and not two whole
            // frames of pixels.
            ASSERT_TRUE(pixelsOf(now) == pixelsOf(kept))
                << "frame " << frame << " of " << drawings.size() << " drawings, bands of " << band
                << " rows";
        }
    }
    SDL_FreeSurface(kept);
    SDL_FreeSurface(now);
}

// A picture under a tile, placed about the edges of the tile's solid rows (columns 3 to 60,
// rows 3 to 66, its corners and right strip not solid): left out only on the rows the tile's
// solid span covers it across, drawn whole on the others. The same bytes as drawing both.
TEST(DeferredDrawings, APictureUnderATileIsLeftOutOnlyOnTheRowsTheTileHidesItAcross) {
    std::mt19937 lot(7);
    const Pictures pictures(lot);
    SDL_Surface* now = surface(300, 260);
    SDL_Surface* kept = surface(300, 260);
    const platform::PartShape& shape = pictures.tileShape;
    // The tile's solid area covers target columns 103 to 160 and rows 103 to 166. The picture
    // spans columns 103 + dx to 152 + dx: dx from 0 to 8 lies within, while -1 and 9 stick out by
    // one column, so no row may be left out.
    for (int dx : {-1, 0, 1, 7, 8, 9})
        for (int dy : {-4, -3, -1, 0, 30, 31, 32, 40})
            for (bool tinted : {false, true}) {
                SurfaceDrawing under;
                under.kind = Kind::kBlend;
                under.source = pictures.background;
                under.part = {5, 5, 50, 36};
                // Downwards the picture spans 103 + dy to 138 + dy, so dy = 30 puts rows 133 to
                // 166 under the solid area and leaves 167 and 168 to be drawn.
                under.at = {103 + dx, 103 + dy, 50, 36};
                under.clip = {0, 0, 300, 260};
                SurfaceDrawing tile;
                tile.kind = tinted ? Kind::kTint : Kind::kBlend;
                tile.blend = true;
                // The tint lowers red but leaves the alpha alone, so the solid rows hide just as
                // much.
                tile.r = tinted ? 90 : 255;
                tile.source = pictures.tile;
                tile.part = {0, 0, pictures.tile->w, pictures.tile->h};
                tile.at = {100, 100, pictures.tile->w, pictures.tile->h};
                tile.clip = {0, 0, 300, 260};
                tile.solid = {shape.solid.x, shape.solid.y, shape.solid.w, shape.solid.h};
                tile.trimmed = true;
                tile.drawn = {shape.drawn.x, shape.drawn.y, shape.drawn.w, shape.drawn.h};
                tile.solidRows = shape.solidRows.data();
                SDL_FillRect(now, nullptr, 0xFF204060);
                SDL_FillRect(kept, nullptr, 0xFF204060);
                drawNow(under, *now);
                drawNow(tile, *now);
                platform::DeferredDrawings queue;
                queue.add(under);
                queue.add(tile);
                queue.drawInto(*kept);
                ASSERT_TRUE(pixelsOf(now) == pixelsOf(kept))
                    << "under the tile at " << dx << "," << dy << (tinted ? ", tinted" : "");
            }
    SDL_FreeSurface(kept);
    SDL_FreeSurface(now);
}

}  // namespace
