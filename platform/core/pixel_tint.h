#pragma once

#include <cstdint>

namespace platform {

// v / 255 rounded down, exactly, for any v up to 255 * 255.
constexpr std::uint32_t divideBy255(std::uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

// One RGBA pixel drawn as SDL's general blitter draws it: the source scaled by the tint, then
// copied, or blended over the target by its own alpha.
inline void drawTintedPixel(const unsigned char* s, unsigned char* d, const std::uint32_t tint[4],
                            bool blend) {
    std::uint32_t own[4];
    for (int channel = 0; channel < 4; ++channel)
        own[channel] = divideBy255(s[channel] * tint[channel]);
    if (!blend) {
        for (int channel = 0; channel < 4; ++channel)
            d[channel] = static_cast<unsigned char>(own[channel]);
        return;
    }
    const std::uint32_t alpha = own[3];
    if (alpha == 0) return;
    for (int channel = 0; channel < 3; ++channel)
        d[channel] = static_cast<unsigned char>(divideBy255(own[channel] * alpha) +
                                                divideBy255((255 - alpha) * d[channel]));
    d[3] = static_cast<unsigned char>(alpha + divideBy255((255 - alpha) * d[3]));
}

}  // namespace platform
