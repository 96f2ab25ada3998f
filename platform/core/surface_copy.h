#pragma once

#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;

namespace platform {

// Copies a part of one surface to a place on another of the same 32-bit pixel layout, cut to
// the target's bounds and to a clip the way SDL's blitter cuts an unscaled copy, so the pixels
// are those an opaque copy through SDL gives. SDL streams such copies past the cache to
// memory, and the blends drawn over them next read them back; plain stores keep them cached.
void copySurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                     const SDL_Rect& at, const SDL_Rect& clip);

// Where such a copy writes: the part cut to the picture, its place moved with it, then the
// place cut to the clip within the target. Empty (no width or height) where it writes nothing.
SDL_Rect copyReach(const SDL_Surface& from, const SDL_Rect& part, const SDL_Surface& to,
                   const SDL_Rect& at, const SDL_Rect& clip);

// A rectangle within a part of a picture, relative to the part.
struct SolidRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of solid pixels within a part of a picture: where a blend of it writes
// every pixel whatever was under it. Empty where there is none.
SolidRect solidRectOf(const SDL_Surface& from, const SDL_Rect& part);

// Where a blend of a part of a picture writes every pixel whatever was under it, and where it
// writes anything at all (round its pixels that are not clear).
struct RowSpan {
    std::int16_t x0 = 0, x1 = 0;  // columns from x0 up to x1
};
struct PartShape {
    SolidRect solid, drawn;
    // Each row's longest run of solid pixels: a picture with rounded corners is solid across
    // nearly every row of it, though its largest solid rectangle leaves its edges out.
    std::vector<RowSpan> solidRows;
};
PartShape shapeOf(const SDL_Surface& from, const SDL_Rect& part);

// Where a part of a picture is clear, solid, partly clear in one colour or otherwise partly
// clear, row by row, as runs of each kind (a short stretch counted with the partly clear): the
// large panels and pictures of text are mostly clear or mostly solid, which a blend need not
// read to skip, and copies faster than it blends; the shaded panels are mostly one partly clear
// colour, which it blends without reading the picture.
struct AlphaRuns {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rowStarts;  // each row's first run; one more for the end
    std::vector<std::uint32_t> runs;       // the kind in the top two bits, the end column below
    // The largest rectangle of solid pixels within the part (none where they are few).
    SolidRect solid;
};
AlphaRuns alphaRunsOf(const SDL_Surface& from, const SDL_Rect& part);

// Blends a part of a picture with transparency over a place on another surface of the same
// 32-bit layout, cut the same way, with the arithmetic of SDL's blitter for that case (so the
// pixels match it exactly), eight or four pixels at a time; given the part's runs, it leaves
// out the clear ones, copies the solid ones and blends one colour along those of one colour.
void blendSurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                      const SDL_Rect& at, const SDL_Rect& clip, const AlphaRuns* runs = nullptr);

// Copies or blends a part tinted and faded by a colour, cut the same way, with the arithmetic
// of SDL's general blitter, which it takes for a picture it tints, fades or scales: each channel
// times the colour's over 255; blended, the colour channels then weighed by the alpha and added
// to the target's weighed by what is left. Every division by 255 is exact.
void tintSurfacePart(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                     const SDL_Rect& at, const SDL_Rect& clip, std::uint8_t r, std::uint8_t g,
                     std::uint8_t b, std::uint8_t a, bool blend);

// Fills a rectangle of a 32-bit surface with one pixel value, cut to the surface and a clip,
// as SDL fills without blending; with plain stores, for the same reason as copies.
void fillSurfaceRect(SDL_Surface& to, const SDL_Rect& rect, const SDL_Rect& clip,
                     std::uint32_t pixel);

// Blends one colour of opacity `a` over a rectangle of an ARGB8888 surface, cut the same way,
// with the arithmetic of SDL's blended fill (each channel as d * (255 - a) / 255 plus the
// colour times a / 255, exactly), four pixels at a time. SDL does this a pixel at a time, a
// division at a time: a dimming layer over the whole frame cost it 4.6 ms.
void blendFillSurfaceRect(SDL_Surface& to, const SDL_Rect& rect, const SDL_Rect& clip,
                          std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Whether the blends take eight pixels at a time where the processor can (on by default); off,
// four at a time, which the tests compare them with.
void useWideVectors(bool on);

}  // namespace platform
