#pragma once

#include <cstdint>

struct SDL_Rect;
struct SDL_Surface;

namespace platform {

// A triangle corner as SDL's software renderer keeps it: on the target in half pixels (the
// position cut to a whole pixel, then doubled), on the picture in whole texels (the texture
// coordinate times the picture's size, cut).
struct TriangleCorner {
    int x, y;  // on the target, in half pixels
    int u, v;  // on the picture, in texels
};

// Draws one triangle of a picture, tinted and faded by one colour, into a surface of the
// same 32-bit layout within a clip, with the pixels SDL's software renderer gives for a
// triangle of its geometry: the same pixels covered (tested at their centres, edges owned by
// the top-left rule), the same texel for each (its barycentric weights in whole numbers,
// divided down), and the arithmetic of SDL's general blitter, blended or not. Where SDL takes
// two 64-bit divisions for every pixel of the bounding box, this finds each row's run of
// covered pixels and steps the texel along it exactly. False, drawing nothing, where
// canDrawTriangleStraight is: SDL must draw it.
bool drawTriangleStraight(const SDL_Surface& from, TriangleCorner c0, TriangleCorner c1,
                          TriangleCorner c2, SDL_Surface& to, const SDL_Rect& clip, std::uint8_t r,
                          std::uint8_t g, std::uint8_t b, std::uint8_t a, bool blend);

// False where the triangle is beyond the sizes whose arithmetic this mirrors, or reads past
// the picture.
bool canDrawTriangleStraight(const SDL_Surface& from, TriangleCorner c0, TriangleCorner c1,
                             TriangleCorner c2);

}  // namespace platform
