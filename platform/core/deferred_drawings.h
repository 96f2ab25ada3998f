#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/surface_copy.h"
#include "platform/core/surface_triangle.h"

namespace platform {

// One drawing straight into a software surface, as surface_copy and surface_triangle draw it.
struct SurfaceDrawing {
    enum class Kind : std::uint8_t { kCopy, kBlend, kTint, kFill, kBlendFill, kTriangle };

    Kind kind = Kind::kCopy;
    // Copies, blends and tints: a part of a picture placed at a rectangle (its size, since
    // these are unscaled); fills: the rectangle, in `at`.
    const SDL_Surface* source = nullptr;
    SDL_Rect part{}, at{}, clip{};
    const AlphaRuns* runs = nullptr;
    // The tint and fade, or the blended fill's colour; a plain fill's pixel value.
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool blend = false;
    std::uint32_t pixel = 0;
    TriangleCorner corners[3]{};
    // Within the drawing, where it writes every pixel whatever was there before: the whole
    // of a plain copy or fill, the solid middle of a blended picture (its runs' largest
    // solid rectangle, relative to the part). Empty where nowhere.
    SDL_Rect solid{};
    // Blends and blended tints, when trimmed, write only within `drawn` (relative to the part):
    // the rest of the part is clear.
    bool trimmed = false;
    SDL_Rect drawn{};
    // Where known, each row's longest solid run within the part (one for each of its rows),
    // which hides what is under it row by row.
    const RowSpan* solidRows = nullptr;
};

// The drawings of one frame straight into a software surface, kept in order and drawn when the
// frame is read (or before anything else draws into the surface). They are drawn a band of rows
// at a time, each drawing cut to the band, so that the band stays in the processor's cache from
// the background through the panels and sprites laid over it, where drawing each over the whole
// frame in turn sends the frame to memory and back for every layer; and a drawing wholly or
// largely under a later one that writes every pixel of a rectangle whatever was there (an
// opaque picture or fill, the solid middle of a panel) is left out there. Every pixel still
// takes the same drawings in the same order, so the frame is the same to the bit.
class DeferredDrawings {
  public:
    // Hiders smaller than this leave too little out to pay for looking: a glyph, a small
    // icon. A sprite of a few dozen points a side is larger.
    static constexpr int kSmallestHider = 48 * 48;

    void add(const SurfaceDrawing& drawing) { drawings_.push_back(drawing); }
    bool empty() const { return drawings_.empty(); }
    // Draws every drawing kept into the target, in order, then forgets them.
    void drawInto(SDL_Surface& target);
    // Forgets them undrawn.
    void clear() { drawings_.clear(); }

    // Rows drawn together; off (0), each drawing is drawn whole in turn (the tests compare the
    // two).
    void setBandRows(int rows) { bandRows_ = rows; }

  private:
    // Where a drawing may write on a target, and where it writes regardless of what was there.
    SDL_Rect reachOf(const SurfaceDrawing& d, const SDL_Surface& target) const;
    SDL_Rect hidingOf(const SurfaceDrawing& d, const SDL_Rect& reach) const;
    void leaveOutHidden(const SDL_Surface& target);
    // A drawing is split round hiders into at most this many pieces; past it, it is drawn
    // whole there, since each piece costs a drawing's set-up again.
    static constexpr std::size_t kMostPieces = 8;
    // A small drawing's pieces left to draw, into `work`: none where hidden, else runs of its
    // rows, each its whole width.
    std::size_t leftOfSmall(const SurfaceDrawing& d, const SDL_Rect& reach,
                            std::array<SDL_Rect, kMostPieces>& work);
    // Whether a drawing's solid pixels write whatever was under them.
    static bool hidesLikeItsSolid(const SurfaceDrawing& d);
    void draw(const SurfaceDrawing& d, SDL_Surface& target, const SDL_Rect& clip) const;

    std::vector<SurfaceDrawing> drawings_;
    int bandRows_ = 64;
    // What is left to draw of each drawing: its pieces (first, count) in `pieces_`.
    struct Left {
        std::uint32_t first, count;
    };
    std::vector<Left> left_;
    std::vector<SDL_Rect> pieces_;
    // Where later drawings write whatever was under them: a rectangle, or within it each
    // row's span of a drawing's solid rows.
    struct Hider {
        SDL_Rect rect;
        const RowSpan* rows;  // null: the whole rectangle
        int x, y;             // where the rows' part begins on the target
    };
    std::vector<Hider> hiders_;
    std::vector<std::vector<std::uint16_t>> hiderBuckets_;
    std::vector<std::uint16_t> near_;
};

}  // namespace platform
