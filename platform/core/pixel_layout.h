#pragma once

#include <cstddef>

// Pictures change byte order between the engine's layout (red, green, blue, alpha in memory)
// and the renderer's (ARGB8888: blue, green, red, alpha); these do it in one pass over the
// pixels, as SDL's conversion gives them, where SDL takes several.
namespace platform {

// Red and blue swapped, the other bytes kept: one layout to the other, either way.
void swapRedAndBlue(const unsigned char* from, unsigned char* to, std::size_t pixels);

// Three bytes a pixel (red, green, blue) to four in the engine's layout, solid.
void addSolidAlpha(const unsigned char* from, unsigned char* to, std::size_t pixels);

}  // namespace platform
