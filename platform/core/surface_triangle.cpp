#include "platform/core/surface_triangle.h"

#include <SDL.h>

#include "platform/core/pixel_tint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

struct Point {
    std::int64_t x, y;
};

// AB x AC, as SDL's rasteriser takes it.
std::int64_t cross(Point a, Point b, std::int64_t cx, std::int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge from a to b is a top or a left edge, whose pixel centres the triangle owns.
bool isTopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// SDL_Rect's intersection: empty when either is.
bool intersect(SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    a = {x0, y0, x1 - x0, y1 - y0};
    return a.w > 0 && a.h > 0;
}

// The texel a pixel takes, stepped along a row: the whole part and the remainder of the
// weighed sum of the corners' texels over the triangle's area.
struct Stepper {
    std::int64_t whole = 0, rest = 0, stepWhole = 0, stepRest = 0, area = 1;

    // The step is the same along every row, so it is divided once for the triangle.
    Stepper(std::int64_t step, std::int64_t over) : area(over) {
        stepWhole = floorDiv(step, area);
        stepRest = step - stepWhole * area;
    }
    void start(std::int64_t sum) {
        whole = sum / area;  // the sum is never negative inside the triangle
        rest = sum % area;
    }
    void next() {
        whole += stepWhole;
        rest += stepRest;
        if (rest >= area) {
            rest -= area;
            ++whole;
        }
    }
};

// What SDL works out for a triangle before it walks its pixels.
struct Setup {
    TriangleCorner c[3];
    std::int64_t area;
    bool clockwise;
};

// False where the triangle is beyond the sizes whose arithmetic this mirrors, or reads past
// the picture.
bool setUp(const SDL_Surface& from, TriangleCorner c0, TriangleCorner c1, TriangleCorner c2,
           Setup& out) {
    // Half-pixel places this far out keep every product below within SDL's own int range.
    constexpr int kFar = 1 << 14;
    for (const TriangleCorner* c : {&c0, &c1, &c2})
        if (std::abs(c->x) > kFar || std::abs(c->y) > kFar) return false;
    out.area = cross({c0.x, c0.y}, {c1.x, c1.y}, c2.x, c2.y);
    out.clockwise = out.area > 0;
    out.area = std::abs(out.area);
    if (out.area > (std::int64_t{1} << 30) / std::max(from.w, from.h)) return false;
    // The texels are interpolated up to the largest ones included, so those step back one.
    const int maxU = std::max({c0.u, c1.u, c2.u}), minU = std::min({c0.u, c1.u, c2.u});
    const int maxV = std::max({c0.v, c1.v, c2.v}), minV = std::min({c0.v, c1.v, c2.v});
    out.c[0] = c0;
    out.c[1] = c1;
    out.c[2] = c2;
    for (TriangleCorner& c : out.c) {
        if (maxU > minU && c.u == maxU) --c.u;
        if (maxV > minV && c.v == maxV) --c.v;
        if (out.area != 0 && (c.u < 0 || c.v < 0 || c.u >= from.w || c.v >= from.h)) return false;
    }
    return true;
}

}  // namespace

bool canDrawTriangleStraight(const SDL_Surface& from, TriangleCorner c0, TriangleCorner c1,
                             TriangleCorner c2) {
    Setup setup;
    return setUp(from, c0, c1, c2, setup);
}

bool drawTriangleStraight(const SDL_Surface& from, TriangleCorner c0, TriangleCorner c1,
                          TriangleCorner c2, SDL_Surface& to, const SDL_Rect& clip, std::uint8_t r,
                          std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend) {
    Setup setup;
    if (!setUp(from, c0, c1, c2, setup)) return false;
    if (setup.area == 0) return true;  // a flat triangle covers nothing
    c0 = setup.c[0];
    c1 = setup.c[1];
    c2 = setup.c[2];
    const std::int64_t area = setup.area;
    const bool clockwise = setup.clockwise;
    const Point d0{c0.x, c0.y}, d1{c1.x, c1.y}, d2{c2.x, c2.y};

    // The bounding box in whole pixels, cut to the target and the clip.
    const int minX = std::min({c0.x, c1.x, c2.x}), maxX = std::max({c0.x, c1.x, c2.x});
    const int minY = std::min({c0.y, c1.y, c2.y}), maxY = std::max({c0.y, c1.y, c2.y});
    SDL_Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
    if (!intersect(box, {0, 0, to.w, to.h}) || !intersect(box, clip)) return true;

    const int sign = clockwise ? 1 : -1;
    // Each weight's step to the next pixel along a row and down a column.
    const std::int64_t stepX[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2,
                                   sign * (d0.y - d1.y) * 2};
    const std::int64_t stepY[3] = {sign * (d2.x - d1.x) * 2, sign * (d0.x - d2.x) * 2,
                                   sign * (d1.x - d0.x) * 2};
    // The weights at the centre of the box's first pixel.
    const std::int64_t px = std::int64_t{box.x} * 2 + 1, py = std::int64_t{box.y} * 2 + 1;
    std::int64_t rowWeight[3] = {sign * cross(d1, d2, px, py), sign * cross(d2, d0, px, py),
                                 sign * cross(d0, d1, px, py)};
    const int bias[3] = {isTopLeft(d1, d2, clockwise) ? 0 : -1,
                         isTopLeft(d2, d0, clockwise) ? 0 : -1,
                         isTopLeft(d0, d1, clockwise) ? 0 : -1};
    const std::int64_t u20 = c0.u - c2.u, u21 = c1.u - c2.u, v20 = c0.v - c2.v, v21 = c1.v - c2.v;
    const std::int64_t uBase = std::int64_t{c2.u} * area, vBase = std::int64_t{c2.v} * area;
    const std::int64_t uStep = stepX[0] * u20 + stepX[1] * u21;
    const std::int64_t vStep = stepX[0] * v20 + stepX[1] * v21;

    const bool untinted = r == 255 && g == 255 && b == 255 && a == 255;
    const std::uint32_t tint[4] = {b, g, r, a};  // the surface's byte order
    const auto* source = static_cast<const unsigned char*>(from.pixels);
    auto* targetRow = static_cast<unsigned char*>(to.pixels) +
                      static_cast<std::ptrdiff_t>(box.y) * to.pitch + box.x * 4;
    Stepper su(uStep, area), sv(vStep, area);
    for (int y = 0; y < box.h; ++y, targetRow += to.pitch) {
        // The run of pixels whose centres every edge owns.
        std::int64_t first = 0, end = box.w;
        for (int e = 0; e < 3 && first < end; ++e) {
            const std::int64_t inside = rowWeight[e] + bias[e];  // at least 0 where covered
            if (stepX[e] == 0) {
                if (inside < 0) end = 0;
            } else if (stepX[e] > 0) {
                if (inside < 0) first = std::max(first, (-inside + stepX[e] - 1) / stepX[e]);
            } else if (inside < 0) {
                end = 0;
            } else {
                end = std::min(end, inside / -stepX[e] + 1);
            }
        }
        if (first < end) {
            const std::int64_t w0 = rowWeight[0] + first * stepX[0];
            const std::int64_t w1 = rowWeight[1] + first * stepX[1];
            su.start(w0 * u20 + w1 * u21 + uBase);
            sv.start(w0 * v20 + w1 * v21 + vBase);
            unsigned char* d = targetRow + first * 4;
            for (std::int64_t x = first; x < end; ++x, d += 4, su.next(), sv.next()) {
                const unsigned char* s =
                    source + static_cast<std::ptrdiff_t>(sv.whole) * from.pitch + su.whole * 4;
                // A clear texel leaves the target as it is, whatever the tint.
                if (blend && s[3] == 0) continue;
                if (untinted && (!blend || s[3] == 255)) {
                    std::memcpy(d, s, 4);
                    continue;
                }
                drawTintedPixel(s, d, tint, blend);
            }
        }
        for (int e = 0; e < 3; ++e) rowWeight[e] += stepY[e];
    }
    return true;
}

}  // namespace platform
