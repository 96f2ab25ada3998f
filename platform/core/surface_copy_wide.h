#pragma once

#include <array>
#include <cstdint>

// The blends of surface_copy.cpp eight pixels at a time on processors with 256-bit integer
// vectors, with the same arithmetic to the bit. Each kernel does the whole runs of eight pixels
// of one row and answers how many pixels it did; the 128-bit and one-pixel code does the rest.
namespace platform::wide_kernels {

// Whether this processor has the vectors and they are not switched off.
bool available();
void setEnabled(bool enabled);

int blendRow(const unsigned char* source, unsigned char* target, int pixels);
int blendRows(const unsigned char* source, int sourcePitch, unsigned char* target, int targetPitch,
              int pixels, int rows);
// Every row of a rectangle at once; answers how many pixels of each row it did.
int tintRows(const unsigned char* source, int sourcePitch, unsigned char* target, int targetPitch,
             int pixels, int rows, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
             bool blend);
int blendFillRow(unsigned char* target, int pixels, std::uint32_t keep, const std::uint32_t add[4]);
// What one partly clear pixel `s` adds to each channel of every pixel it is blended over, as
// the blend weighs it (the colours by its alpha, the alpha by 255); the target's own channels
// are weighed by 255 - alpha. Worked out once for a run, by the wide and the narrow kernels.
inline std::array<short, 4> constantShares(std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    std::array<short, 4> own{};
    for (int channel = 0; channel < 4; ++channel)
        own[channel] =
            static_cast<short>((s >> (8 * channel) & 0xFF) * (channel == 3 ? 255 : a) >> 8);
    return own;
}

// One partly clear pixel `s` blended over every pixel of a run.
int blendConstantRow(unsigned char* target, int pixels, std::uint32_t s);

}  // namespace platform::wide_kernels
