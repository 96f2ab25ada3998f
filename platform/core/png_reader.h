#pragma once

#include <optional>
#include <vector>

#include "engine/media/image_decoder.h"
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

// Decodes only parts of such a PNG, each a picture of its own (nothing for a part that does not
// lie wholly inside it): the pixel data is inflated row by row with zlib, so neither the whole
// picture nor its compressed rows are ever held, only two rows and the parts.
PlainPng readPlainPngParts(const std::vector<unsigned char>& bytes,
                           const std::vector<engine::PixelRect>& parts,
                           std::vector<std::optional<engine::Image>>& out);

}  // namespace platform
