#pragma once

#include <optional>
#include <vector>

#include "engine/media/texture.h"

namespace platform {

// What readPlainPng made of the bytes.
enum class PlainPng {
    NotPlain,  // not an 8-bit RGB or RGBA picture without interlacing or a transparent colour
    Decoded,
    Damaged,  // a plain PNG that libpng refuses
};

// Decodes the PNGs the content builder writes (8-bit RGB or RGBA, not interlaced, no tRNS
// chunk) straight into RGBA rows with libpng, the library SDL_image decodes them with, giving
// the same pixels as SDL_image followed by a conversion to RGBA: an RGB picture comes out
// opaque. SDL_image would decode an RGB picture into a surface of its own and convert it into
// another, three passes over the pixels and two more copies of them in memory; here each row
// is written once. Every other kind is left to the caller (NotPlain, `out` untouched).
PlainPng readPlainPng(const std::vector<unsigned char>& bytes, engine::Image& out);

}  // namespace platform
