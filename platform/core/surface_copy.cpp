/*
 * Copies, blends, tints and fills rectangles of four-byte pixels straight between software
 * surfaces, without scaling. Each drawing call first cuts its rectangle to the surfaces and the
 * clip, then works row by row: the wide kernels, where the call uses them and they are available,
 * take the first columns, SSE2 takes groups of four, and a scalar loop finishes the row. The
 * analysis functions read a picture's alpha beforehand; the runs from alphaRunsOf let
 * blendSurfacePart skip or copy long stretches instead of blending them. Those results describe
 * the pixels as they were when read, so they must be made again when the pixels change.
 */
#include "platform/core/surface_copy.h"

#include "platform/core/surface_copy_wide.h"

#include <SDL.h>

#include "platform/core/pixel_tint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Where an unscaled copy lands once cut to the source and to the clip within the target.
struct CutCopy {
    // Both point at the first pixel of the cut; the drawing loops step each by its own surface's
    // pitch, since the two may differ.
    const unsigned char* source;
    unsigned char* target;
    int w, h;
    int sx, sy;  // the first source pixel's place
};

// Turns the reach into pointers. Returns false, with out left unset, when nothing remains to draw,
// so callers must return before touching it.
bool cut(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to, const SDL_Rect& at,
         const SDL_Rect& clip, CutCopy& out) {
    constexpr int kBytesPerPixel = 4;
    const SDL_Rect reach = copyReach(from, part, to, at, clip);
    // The part moves with its place wherever either was cut.
    const int sx = part.x + reach.x - at.x, sy = part.y + reach.y - at.y;
    // With part.x 10, at.x -5 and a reach starting at 0, the first source column is 10 + 0 + 5 =
    // 15: the five columns lost off the left of the target are skipped in the source too.
    const int dx = reach.x, dy = reach.y, w = reach.w, h = reach.h;
    if (w <= 0 || h <= 0) return false;
    // The row offset is widened before it is multiplied by the pitch, so a large surface does not
    // overflow an int.
    out.source = static_cast<const unsigned char*>(from.pixels) +
                 static_cast<std::ptrdiff_t>(sy) * from.pitch + sx * kBytesPerPixel;
    out.target = static_cast<unsigned char*>(to.pixels) +
                 static_cast<std::ptrdiff_t>(dy) * to.pitch + dx * kBytesPerPixel;
    out.w = w;
    out.h = h;
    out.sx = sx;
    out.sy = sy;
    return true;
}

// One pixel: each channel as (s * a >> 8) + (d * (255 - a) >> 8), alpha taking s at 255.
std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    // Clear and solid pixels need their own answers because the shift by 8 divides by 256, not
    // 255: at alpha 0 a target channel of 100 would become 100 * 255 >> 8 = 99.
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
        const std::uint32_t weight = shift == 24 ? 255 : a;
        // For s 200, a 128 and d 100 this is 100 + 49 = 149. The two shares together never pass
        // 254, so no channel carries into the next.
        out |= ((sc * weight >> 8) + (dc * (255 - a) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Two pixels unpacked to 16-bit channels.
__m128i blendPair(__m128i s16, __m128i d16, __m128i a16) {
    // Lanes 3 and 7 hold alpha. Or-ing 0xFF there gives the source's alpha the weight 255, while
    // its colours keep the weight a.
    const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i all = _mm_set1_epi16(0xFF);
    const __m128i sw = _mm_or_si128(a16, alphaLane);
    // For values up to 255, xor with 0xFF is 255 - a. The products reach at most 65025, which fits
    // an unsigned 16-bit lane, so the low half of the multiplication is the whole product.
    const __m128i dw = _mm_xor_si128(a16, all);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sw), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d16, dw), 8));
}

__m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // a in both halves
    // Unpacking a16 with itself repeats each pixel's alpha over its four channel lanes, in step
    // with the channels widened from s and d.
    const __m128i lo = blendPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                 _mm_unpacklo_epi32(a16, a16));
    const __m128i hi = blendPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                 _mm_unpackhi_epi32(a16, a16));
    __m128i out = _mm_packus_epi16(lo, hi);
    // Clear pixels leave the target, solid ones replace it.
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    // The masks restore the exact results blendPixel gives at alpha 0 and 255, so a pixel comes
    // out the same whether it falls in a group of four or in the scalar tail.
    const __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, solid), out),
                       _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(solid, s)));
    return out;
}
#endif

// The rows of a fill once cut to the surface and the clip.
struct CutFill {
    unsigned char* first;
    int w, h;
};

// Right and bottom are exclusive, so a rectangle that only touches the clip's edge, or has no
// width or height, gives false and leaves out unset.
bool cut(SDL_Surface& to, const SDL_Rect& rect, const SDL_Rect& clip, CutFill& out) {
    const int left = std::max({rect.x, clip.x, 0}), top = std::max({rect.y, clip.y, 0});
    const int right = std::min({rect.x + rect.w, clip.x + clip.w, to.w});
    const int bottom = std::min({rect.y + rect.h, clip.y + clip.h, to.h});
    if (right <= left || bottom <= top) return false;
    out.first = static_cast<unsigned char*>(to.pixels) +
                static_cast<std::ptrdiff_t>(top) * to.pitch + left * 4;
    out.w = right - left;
    out.h = bottom - top;
    return true;
}

#if defined(__SSE2__)
// The same on eight 16-bit lanes: the high half of v * 0x8081, shifted by 7, is v / 255 for
// every v up to 255 * 255.
__m128i divideBy255(__m128i v) {
    // For 128 * 200 = 25600 the high half is 12850, and 12850 >> 7 is 100, as 25600 / 255 rounds
    // down to. The multiplication is unsigned, so the constant's cast to short does no harm.
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
#endif

}  // namespace

// The place in the target that an unscaled copy really covers, or an all-zero rectangle if none.
// Only the position of at is read: the size comes from part.
SDL_Rect copyReach(const SDL_Surface& from, const SDL_Rect& part, const SDL_Surface& to,
                   const SDL_Rect& at, const SDL_Rect& clip) {
    int sx = part.x, sy = part.y, w = part.w, h = part.h;
    int dx = at.x, dy = at.y;
    // A part starting left of the source loses those columns and lands further right. With part.x
    // -3, a width of 10 and at.x 20, seven columns remain, starting at 23. The width and place
    // must be changed before sx is set to 0.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    // A part starting beyond the source's edge gets a negative width here, which the test for an
    // empty result below turns into no copy.
    w = std::min(w, from.w - sx);
    h = std::min(h, from.h - sy);
    const int left = std::max({dx, clip.x, 0}), top = std::max({dy, clip.y, 0});
    const int right = std::min({dx + w, clip.x + clip.w, to.w});
    const int bottom = std::min({dy + h, clip.y + clip.h, to.h});
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

// Replaces the target's pixels, alpha included, without blending. Since rows go through memcpy,
// the source and target rows must not overlap in memory.
void copySurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                     const SDL_Rect& at, const SDL_Rect& clip) {
    CutCopy c;
    if (!cut(from, part, to, at, clip, c)) return;
    const std::size_t rowBytes = static_cast<std::size_t>(c.w) * 4;
    for (int row = 0; row < c.h; ++row, c.source += from.pitch, c.target += to.pitch)
        std::memcpy(c.target, c.source, rowBytes);
}

namespace {

// Blends a run of pixels of a picture with transparency over the target's.
void blendRun(const unsigned char* source, unsigned char* target, int pixels, bool wide) {
    // The kernel's return value is taken as the number of pixels already done from the left, and
    // the loops below carry on from there.
    int x = wide ? wide_kernels::blendRow(source, target, pixels) : 0;
#if defined(__SSE2__)
    for (; x + 4 <= pixels; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x * 4));
        __m128i* t = reinterpret_cast<__m128i*>(target + x * 4);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        // Runs of clear pixels, the usual case round glyphs and sparks, are skipped, and
        // runs of solid ones copied.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(t, s);
            continue;
        }
        _mm_storeu_si128(t, blendFour(s, _mm_loadu_si128(t)));
    }
#endif
    // With SSE2 at most three pixels are left here. They go through memcpy because the byte
    // pointers promise no alignment for a 32-bit read.
    for (; x < pixels; ++x) {
        std::uint32_t s, d;
        std::memcpy(&s, source + x * 4, 4);
        std::memcpy(&d, target + x * 4, 4);
        d = blendPixel(s, d);
        std::memcpy(target + x * 4, &d, 4);
    }
}

// Blends one partly clear pixel over a run of the target's: the pixel's own share of each
// channel is the same all along, so only the target's is weighed pixel by pixel, and the
// picture is not read.
void blendConstantRun(std::uint32_t s, unsigned char* target, int pixels, bool wide) {
    // The pixel must be partly clear. The vector loop has no special case for alpha 0 or 255,
    // where the shift by 8 would darken the result; alphaRunsOf marks a run as flat only if its
    // alpha is neither.
    int x = wide ? wide_kernels::blendConstantRow(target, pixels, s) : 0;
#if defined(__SSE2__)
    const std::uint32_t a = s >> 24;
    const std::array<short, 4> own = wide_kernels::constantShares(s);
    // The intrinsic takes its highest lane first, so own[0] lands in the lowest lane, beside the
    // first byte of each target pixel.
    const __m128i plus =
        _mm_set_epi16(own[3], own[2], own[1], own[0], own[3], own[2], own[1], own[0]);
    const __m128i weight = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= pixels; x += 4) {
        __m128i* t = reinterpret_cast<__m128i*>(target + x * 4);
        const __m128i d = _mm_loadu_si128(t);
        const __m128i lo = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), weight), 8), plus);
        const __m128i hi = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), weight), 8), plus);
        _mm_storeu_si128(t, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < pixels; ++x) {
        std::uint32_t d;
        std::memcpy(&d, target + x * 4, 4);
        d = blendPixel(s, d);
        std::memcpy(target + x * 4, &d, 4);
    }
}

// A run is stored in one word, its kind in the top two bits and its exclusive end column in the
// low thirty. Four kinds fill those two bits, so a fifth would need another layout.
enum RunKind : std::uint32_t { kClearRun = 0, kSolidRun = 1, kMixedRun = 2, kFlatRun = 3 };
constexpr int kKindShift = 30;
constexpr std::uint32_t kEndMask = (1u << kKindShift) - 1;

}  // namespace

// Finds the largest wholly solid rectangle, with its place counted from the part's corner rather
// than the surface's. A part that is empty or reaches outside the surface gives the default
// result.
SolidRect solidRectOf(const SDL_Surface& from, const SDL_Rect& part) {
    // By the height of the solid column above each pixel, row by row: the widest rectangle
    // under each height is found once, where the heights fall again.
    SolidRect best;
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > from.w ||
        part.y + part.h > from.h)
        return best;
    // The extra column of height 0 makes every waiting column close at the end of each row, so
    // rectangles reaching the right edge are measured too.
    std::vector<int> heights(static_cast<std::size_t>(part.w) + 1, 0);  // one more, kept 0
    std::vector<int> rising;  // columns whose heights rise, left to right
    long long bestArea = 0;
    for (int y = 0; y < part.h; ++y) {
        const unsigned char* alpha = static_cast<const unsigned char*>(from.pixels) +
                                     static_cast<std::ptrdiff_t>(part.y + y) * from.pitch +
                                     part.x * 4 + 3;
        // Heights carry over from the row above, and a single pixel that is not solid sets its
        // column back to 0.
        for (int x = 0; x < part.w; ++x) heights[x] = alpha[x * 4] == 255 ? heights[x] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= part.w; ++x) {
            // With heights 2, 3, 3 and the closing 0, the middle column closes first with area 3,
            // then the last one reaches back to column 1 for 3 * 2 = 6. The height of 2 spans all
            // three columns for 6 as well, but an equal area does not replace the earlier find.
            while (!rising.empty() && heights[rising.back()] >= heights[x]) {
                const int h = heights[rising.back()];
                rising.pop_back();
                // The column still waiting below is the nearest lower one to the left, so the
                // rectangle starts just after it, or at 0 if none is waiting.
                const int left = rising.empty() ? 0 : rising.back() + 1;
                const long long area = static_cast<long long>(h) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    // Row y is the rectangle's bottom, so its top is h - 1 rows higher.
                    best = {left, y - h + 1, x - left, h};
                }
            }
            rising.push_back(x);
        }
    }
    return best;
}

// Gathers the largest solid rectangle, the longest solid span of each row and the box round all
// pixels that are not clear, each counted from the part's corner.
PartShape shapeOf(const SDL_Surface& from, const SDL_Rect& part) {
    PartShape shape;
    shape.solid = solidRectOf(from, part);
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > from.w ||
        part.y + part.h > from.h)
        return shape;
    // The bounds start inside out, so a part with no visible pixel still has right below left at
    // the end and keeps its default drawn box.
    int left = part.w, right = -1, top = part.h, bottom = -1;
    shape.solidRows.resize(static_cast<std::size_t>(part.h));
    for (int y = 0; y < part.h; ++y) {
        const unsigned char* alpha = static_cast<const unsigned char*>(from.pixels) +
                                     static_cast<std::ptrdiff_t>(part.y + y) * from.pitch +
                                     part.x * 4 + 3;
        int run = 0;
        RowSpan& longest = shape.solidRows[static_cast<std::size_t>(y)];
        for (int x = 0; x < part.w; ++x) {
            run = alpha[x * 4] == 255 ? run + 1 : 0;
            // Alphas 255, 255, 0, 255, 255, 255 give first the span 0 to 2, then 3 to 6, ends
            // exclusive. Of equal spans the first stays. Columns are held in 16 bits, so a part
            // must be no wider than 32767.
            if (run > longest.x1 - longest.x0)
                longest = {static_cast<std::int16_t>(x + 1 - run),
                           static_cast<std::int16_t>(x + 1)};
            if (alpha[x * 4] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right >= left) shape.drawn = {left, top, right - left + 1, bottom - top + 1};
    return shape;
}

// Cuts each row into runs that cover it from column 0 to the part's width without gaps, so a run
// needs only its end: it starts where the one before it ended.
AlphaRuns alphaRunsOf(const SDL_Surface& from, const SDL_Rect& part) {
    // Shorter clear, solid or one-colour stretches are blended with their neighbours: the blend
    // skips and copies eight pixels at a time itself, and a run costs its own set-up.
    constexpr int kShortest = 64;
    AlphaRuns runs;
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > from.w ||
        part.y + part.h > from.h)
        return runs;
    runs.w = part.w;
    runs.h = part.h;
    runs.rowStarts.reserve(static_cast<std::size_t>(part.h) + 1);
    std::vector<std::pair<std::uint32_t, int>> row;  // kind, end
    for (int y = 0; y < part.h; ++y) {
        // A row's runs go from its own entry in rowStarts up to the next row's entry.
        runs.rowStarts.push_back(static_cast<std::uint32_t>(runs.runs.size()));
        const unsigned char* first = static_cast<const unsigned char*>(from.pixels) +
                                     static_cast<std::ptrdiff_t>(part.y + y) * from.pitch +
                                     part.x * 4;
        const auto pixel = [first](int x) {
            std::uint32_t p;
            std::memcpy(&p, first + x * 4, 4);
            return p;
        };
        row.clear();
        int start = 0;
        while (start < part.w) {
            const std::uint32_t p = pixel(start);
            const std::uint32_t a = p >> 24;
            const std::uint32_t kind = a == 0 ? kClearRun : a == 255 ? kSolidRun : kMixedRun;
            int end = start + 1;
            // Clear and solid runs are compared by alpha alone, since their colours do not change
            // how they are drawn. A partly clear run has to match the whole pixel, because it is
            // later drawn from a single one.
            if (kind == kMixedRun) {
                // A partly clear pixel repeated is a run of one colour.
                while (end < part.w && pixel(end) == p) ++end;
            } else {
                while (end < part.w && pixel(end) >> 24 == a) ++end;
            }
            const bool isShort = end - start < kShortest;
            // A stretch of 64 equal pixels at alpha 128 becomes a flat run, while one of 63 counts
            // as mixed.
            const std::uint32_t counted = isShort ? kMixedRun : kind == kMixedRun ? kFlatRun : kind;
            // Runs of one colour stay apart: each is drawn in its own.
            if (!row.empty() && row.back().first == counted && counted != kFlatRun) {
                // Ten clear pixels, 100 solid, 5 partly clear and 20 clear give three runs: mixed
                // to 10, solid to 110 and mixed to 135, the last two stretches having joined.
                row.back().second = end;
            } else {
                row.push_back({counted, end});
            }
            start = end;
        }
        for (auto [kind, end] : row)
            runs.runs.push_back(kind << kKindShift | static_cast<std::uint32_t>(end));
    }
    // One closing entry, so that the last row finds its end in the same way as the others.
    runs.rowStarts.push_back(static_cast<std::uint32_t>(runs.runs.size()));
    // Looked for only where solid runs are many.
    constexpr long long kFewest = 128 * 128;
    long long solid = 0;
    for (int y = 0; y < runs.h; ++y) {
        int start = 0;
        for (std::uint32_t i = runs.rowStarts[y]; i < runs.rowStarts[y + 1]; ++i) {
            const int end = static_cast<int>(runs.runs[i] & kEndMask);
            // Only solid runs of at least 64 pixels are counted, as shorter ones were stored as
            // mixed.
            if (runs.runs[i] >> kKindShift == kSolidRun) solid += end - start;
            start = end;
        }
    }
    // With solid runs of 100 pixels, 163 rows make 16300 and the search is left out; 164 rows make
    // 16400 and it is done.
    if (solid >= kFewest) runs.solid = solidRectOf(from, part);
    return runs;
}

// The runs must come from this same part and its present pixels. Only the size and bounds are
// checked here, so runs of another part of equal size would be taken and draw wrongly.
void blendSurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                      const SDL_Rect& at, const SDL_Rect& clip, const AlphaRuns* runs) {
    CutCopy c;
    if (!cut(from, part, to, at, clip, c)) return;
    // Run columns and rows are counted from the part's corner and cover only parts lying inside
    // the source. Without a match the whole cut is blended pixel by pixel, with the same picture
    // as the result.
    if (runs && (runs->w != part.w || runs->h != part.h || part.x < 0 || part.y < 0 ||
                 part.x + part.w > from.w || part.y + part.h > from.h))
        runs = nullptr;
    // Where the cut copy starts within the part.
    const int firstColumn = c.sx - part.x, firstRow = c.sy - part.y;
    const bool wide = wide_kernels::available();
    if (!runs) {
        // Whole rows of eight at once, then what is left of each row.
        const int done =
            wide ? wide_kernels::blendRows(c.source, from.pitch, c.target, to.pitch, c.w, c.h) : 0;
        // The kernel's return value is the number of columns done in every row, so only a strip on
        // the right is left for blendRun, which need not try the wide kernel again.
        if (done == c.w) return;
        for (int row = 0; row < c.h; ++row, c.source += from.pitch, c.target += to.pitch)
            blendRun(c.source + done * 4, c.target + done * 4, c.w - done, false);
        return;
    }
    for (int row = 0; row < c.h; ++row, c.source += from.pitch, c.target += to.pitch) {
        // Clear runs skipped, solid ones copied, the rest blended.
        const std::uint32_t* run = runs->runs.data() + runs->rowStarts[firstRow + row];
        const std::uint32_t* last = runs->runs.data() + runs->rowStarts[firstRow + row + 1];
        int runStart = 0;
        for (; run != last; ++run) {
            const int runEnd = static_cast<int>(*run & kEndMask);
            // Cuts the run to the visible columns and counts from the cut's left edge. A run from
            // 100 to 300, with the cut starting at column 150 and 100 wide, gives 0 to 100.
            const int from0 = std::max(runStart, firstColumn) - firstColumn;
            const int to0 = std::min(runEnd, firstColumn + c.w) - firstColumn;
            // Moved on before the test below, so that a run outside the cut still sets the start
            // of the next one.
            runStart = runEnd;
            if (to0 <= from0) continue;
            switch (*run >> kKindShift) {
                case kClearRun:
                    break;
                case kSolidRun:
                    std::memcpy(c.target + from0 * 4, c.source + from0 * 4,
                                static_cast<std::size_t>(to0 - from0) * 4);
                    break;
                case kFlatRun: {
                    // Any pixel of a flat run stands for all of it, so the first visible one is
                    // read.
                    std::uint32_t p;
                    std::memcpy(&p, c.source + from0 * 4, 4);
                    blendConstantRun(p, c.target + from0 * 4, to0 - from0, wide);
                    break;
                }
                default:
                    blendRun(c.source + from0 * 4, c.target + from0 * 4, to0 - from0, wide);
            }
        }
    }
}

// Multiplies each channel by the tint, then blends or replaces. It divides by 255 where
// blendSurfacePart shifts by 8, so the two can differ slightly on partly clear pixels.
void tintSurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                     const SDL_Rect& at, const SDL_Rect& clip, std::uint8_t r, std::uint8_t g,
                     std::uint8_t b, std::uint8_t a, bool blend) {
    CutCopy c;
    if (!cut(from, part, to, at, clip, c)) return;
    // In the surface's byte order: blue, green, red, alpha.
    const std::uint32_t tint[4] = {b, g, r, a};
    const int done = wide_kernels::available()
                         ? wide_kernels::tintRows(c.source, from.pitch, c.target, to.pitch, c.w,
                                                  c.h, r, g, b, a, blend)
                         : 0;
    if (done == c.w) return;
#if defined(__SSE2__)
    // A tint of 255 throughout would give back the same pixel, since v * 255 / 255 is v, so
    // skipping it only saves work.
    const bool untinted = r == 255 && g == 255 && b == 255 && a == 255;
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(0xFF);
    const __m128i tint16 = _mm_set_epi16(a, r, g, b, a, r, g, b);
    // The alpha lanes keep the picture's alpha itself.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Blends two widened pixels. For s 200, a 128 and d 100 a colour becomes 100 + 49 = 149, while
    // alpha is 128 plus 255 * 127 / 255 = 127, so a solid target stays at 255.
    const auto blendTwo = [&](__m128i s16, __m128i d16) {
        __m128i a16 = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
        a16 = _mm_shufflehi_epi16(a16, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i weighed = divideBy255(_mm_mullo_epi16(s16, a16));
        const __m128i own =
            _mm_or_si128(_mm_andnot_si128(alphaLanes, weighed), _mm_and_si128(alphaLanes, s16));
        return _mm_add_epi16(own, divideBy255(_mm_mullo_epi16(d16, _mm_xor_si128(a16, all))));
    };
#endif
    for (int row = 0; row < c.h; ++row, c.source += from.pitch, c.target += to.pitch) {
        int x = done;
#if defined(__SSE2__)
        for (; x + 4 <= c.w; x += 4) {
            __m128i tinted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.source + x * 4));
            __m128i* t = reinterpret_cast<__m128i*>(c.target + x * 4);
            if (!untinted)
                tinted = _mm_packus_epi16(
                    divideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(tinted, zero), tint16)),
                    divideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(tinted, zero), tint16)));
            // Unblended, or runs of solid pixels, replace the target; runs of clear ones leave
            // it as it is.
            const __m128i alpha = _mm_srli_epi32(tinted, 24);
            // The alpha tested is the one after tinting: a solid pixel under a tint alpha of 128
            // is blended. Without blending even clear pixels are written, so this test must come
            // before the one that skips them.
            if (!blend ||
                _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                _mm_storeu_si128(t, tinted);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
            const __m128i d = _mm_loadu_si128(t);
            _mm_storeu_si128(
                t, _mm_packus_epi16(
                       blendTwo(_mm_unpacklo_epi8(tinted, zero), _mm_unpacklo_epi8(d, zero)),
                       blendTwo(_mm_unpackhi_epi8(tinted, zero), _mm_unpackhi_epi8(d, zero))));
        }
#endif
        for (; x < c.w; ++x) {
            const unsigned char* s = c.source + x * 4;
            unsigned char* d = c.target + x * 4;
            drawTintedPixel(s, d, tint, blend);
        }
    }
}

// Overwrites the pixels with the given value as it stands, alpha included, so it must already be
// in the surface's layout.
void fillSurfaceRect(SDL_Surface& to, const SDL_Rect& rect, const SDL_Rect& clip,
                     std::uint32_t pixel) {
    CutFill c;
    if (!cut(to, rect, clip, c)) return;
    unsigned char* row = c.first;
    const int w = c.w;
    for (int y = 0; y < c.h; ++y, row += to.pitch) {
        int x = 0;
#if defined(__SSE2__)
        // Written out four pixels at a time: the compiler leaves a loop of unknown length
        // unvectorised at this optimisation level.
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        for (; x + 4 <= w; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), four);
#endif
        for (; x < w; ++x) std::memcpy(row + x * 4, &pixel, 4);
    }
}

void blendFillSurfaceRect(SDL_Surface& to, const SDL_Rect& rect, const SDL_Rect& clip,
                          std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    CutFill c;
    if (!cut(to, rect, clip, c)) return;
    // The target's share. At opacity 0 it is 255 and nothing is added, so the target stays as it
    // was; at 255 it is 0 and the colour replaces it. Neither end needs a case of its own.
    const std::uint32_t keep = 255u - a;
    // The colour weighed by its opacity, and the alpha channel taking the opacity itself.
    const std::uint32_t add[4] = {divideBy255(b * a), divideBy255(g * a), divideBy255(r * a), a};
    const bool wide = wide_kernels::available();
    unsigned char* row = c.first;
    for (int y = 0; y < c.h; ++y, row += to.pitch) {
        // For colour 200 at opacity 128, add is 100 and keep is 127, so a target channel of 100
        // becomes 49 + 100 = 149.
        int x = wide ? wide_kernels::blendFillRow(row, c.w, keep, add) : 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i weight = _mm_set1_epi16(static_cast<short>(keep));
        const __m128i plus = _mm_set_epi16(static_cast<short>(add[3]), static_cast<short>(add[2]),
                                           static_cast<short>(add[1]), static_cast<short>(add[0]),
                                           static_cast<short>(add[3]), static_cast<short>(add[2]),
                                           static_cast<short>(add[1]), static_cast<short>(add[0]));
        for (; x + 4 <= c.w; x += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(row + x * 4);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i lo = _mm_add_epi16(
                divideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), weight)), plus);
            const __m128i hi = _mm_add_epi16(
                divideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), weight)), plus);
            _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < c.w; ++x) {
            unsigned char* p = row + x * 4;
            for (int channel = 0; channel < 4; ++channel)
                p[channel] =
                    static_cast<unsigned char>(divideBy255(keep * p[channel]) + add[channel]);
        }
    }
}

// The blending and tinting calls ask wide_kernels::available() afresh each time and keep no answer
// of their own; plain copies and fills do not use these kernels.
void useWideVectors(bool on) {
    wide_kernels::setEnabled(on);
}

}  // namespace platform
