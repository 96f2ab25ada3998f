#pragma once

#include <cairo.h>

#include <string>

#include "tools/content/manifest.h"

namespace content {

class Converter;

// Draws one picture of the manifest at its size, with its words in simplified Chinese, or in
// traditional Chinese when a converter is given. The caller destroys the surface. Throws
// ContentError for a look the builder does not know.
cairo_surface_t* drawPicture(const Asset& asset, const Converter* traditional);

// Writes a surface as PNG, or as JPEG (flattened on paper colour) when the path ends in .jpg.
void savePicture(cairo_surface_t* surface, const std::string& path);

}  // namespace content
