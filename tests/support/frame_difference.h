/*
 * Compares two images pixel by pixel and puts the difference into one line of text that a test can
 * print. Images of different sizes are turned away first, because the loops use one index for
 * both.
 */
#pragma once

#include <algorithm>
#include <string>

#include "engine/media/texture.h"

namespace test_support {

// Where two frames differ: how many pixels, within which rectangle (pixel rows counted from
// the top), and the first such pixel both ways; "" when they are the same.
inline std::string whereFramesDiffer(const engine::Image& want, const engine::Image& got) {
    if (want.width != got.width || want.height != got.height) return "the sizes differ";
    long count = 0;
    // The rectangle starts inside out, so the first differing pixel sets all four edges: one at
    // (3, 5) makes left and right 3, top and bottom 5.
    int left = want.width, top = want.height, right = -1, bottom = -1;
    std::string first;
    auto rgba = [](const engine::Image& image, std::size_t i) {
        return std::to_string(image.rgba[i]) + "," + std::to_string(image.rgba[i + 1]) + "," +
               std::to_string(image.rgba[i + 2]) + "," + std::to_string(image.rgba[i + 3]);
    };
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            // Widened before the multiplication, so a large frame does not overflow int. In an
            // image 10 wide, pixel (2, 1) starts at (10 + 2) * 4 = 48.
            const std::size_t i = (static_cast<std::size_t>(y) * want.width + x) * 4;
            if (std::equal(&want.rgba[i], &want.rgba[i] + 4, &got.rgba[i])) continue;
            if (count++ == 0)
                first = "first at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + rgba(want, i) + " wanted, " + rgba(got, i) + " drawn";
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ within x " + std::to_string(left) + "-" +
           std::to_string(right) + ", y " + std::to_string(top) + "-" + std::to_string(bottom) +
           " (rows from the top); " + first;
}

}  // namespace test_support
