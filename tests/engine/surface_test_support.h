#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Raw software surfaces for the tests of the platform's drawing into them.
namespace surface_test {

// Freed by the caller with SDL_FreeSurface.
inline SDL_Surface* surface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

inline void put(SDL_Surface* s, int x, int y, std::uint32_t pixel) {
    std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4, &pixel, 4);
}

inline std::vector<unsigned char> pixelsOf(const SDL_Surface* s) {
    const auto* p = static_cast<const unsigned char*>(s->pixels);
    return {p, p + static_cast<std::size_t>(s->pitch) * s->h};
}

}  // namespace surface_test
