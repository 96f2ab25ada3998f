/*
 * Copies a rectangle of 32-bit pixels between two surfaces, without blending or conversion. The
 * rectangle is first cut to the source, then to the clip and the target; each cut on the left or
 * top moves source and place together, so the remaining pixels land where they would have without
 * it.
 */
#include "platform/sdl/surface_copy.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

void copySurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                     const SDL_Rect& at, const SDL_Rect& clip) {
    constexpr int kBytesPerPixel = 4;
    int sx = part.x, sy = part.y, w = part.w, h = part.h;
    int dx = at.x, dy = at.y;
    // The part cut to the source, moving the place with it.
    if (sx < 0) {
        // sx is negative here: a part at x -3 with width 10, placed at 5, becomes width 7 at 8.
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min(w, from.w - sx);
    h = std::min(h, from.h - sy);
    // Then the place cut to the clip within the target, moving the part with it.
    const int left = std::max(clip.x, 0), top = std::max(clip.y, 0);
    const int right = std::min(clip.x + clip.w, to.w), bottom = std::min(clip.y + clip.h, to.h);
    if (dx < left) {
        // With the clip starting at 10, that part loses 2 more columns: width 5, read from column
        // 2.
        w -= left - dx;
        sx += left - dx;
        dx = left;
    }
    if (dy < top) {
        h -= top - dy;
        sy += top - dy;
        dy = top;
    }
    w = std::min(w, right - dx);
    h = std::min(h, bottom - dy);
    if (w <= 0 || h <= 0) return;

    const auto* source = static_cast<const unsigned char*>(from.pixels) +
                         static_cast<std::ptrdiff_t>(sy) * from.pitch + sx * kBytesPerPixel;
    auto* target = static_cast<unsigned char*>(to.pixels) +
                   static_cast<std::ptrdiff_t>(dy) * to.pitch + dx * kBytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * kBytesPerPixel;
    // Rows advance by each surface's own pitch, which may be larger than the row's pixels. The
    // memory of the two must not overlap.
    for (int row = 0; row < h; ++row, source += from.pitch, target += to.pitch)
        std::memcpy(target, source, rowBytes);
}

}  // namespace platform
