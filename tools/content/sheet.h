#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace content {

struct SheetFrame {
    std::string name;
    cairo_surface_t* picture = nullptr;  // owned by the caller
};

// Packs the frames into one picture (rows of frames, tallest first, 2 pixels apart) and writes
// it with its description: "frames" maps each name to its x, y, w and h in the picture.
void writeSheet(const std::vector<SheetFrame>& frames, const std::string& plistPath,
                const std::string& picturePath);

}  // namespace content
