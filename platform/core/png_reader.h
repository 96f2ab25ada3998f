#pragma once

#include <optional>
#include <vector>

#include "engine/media/texture.h"

namespace platform {

// What readPlainPng made of the bytes.
enum class PlainPng {
    NotPlain,  // not an 8-bit RGB or RGBA picture without interlacing or a transparent colour
    Decoded,
    Damaged,  // cut short, a checksum that does not hold, pixel data that does not inflate
};

// Decodes the PNGs the content builder writes (8-bit RGB or RGBA, not interlaced, no tRNS
// chunk) straight into RGBA rows, giving the same pixels as SDL_image followed by a conversion
// to RGBA: an RGB picture comes out opaque. The pixel data is inflated in one piece by
// libdeflate, about twice as fast as zlib's streaming inflate under libpng (which SDL_image
// uses), into the picture's own memory, each row then moved into place; every chunk's
// checksum and the stream's own are checked. Every other kind is left to the caller
// (NotPlain, `out` untouched).
PlainPng readPlainPng(const std::vector<unsigned char>& bytes, engine::Image& out);

}  // namespace platform
