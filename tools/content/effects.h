#pragma once

#include <string>

#include "tools/content/manifest.h"

namespace content {

// A particle description of the manifest (falling peach petals, drifting snow).
std::string particleDocument(const Asset& asset);

// A bitmap font: its text description and page picture written under the assets folder.
void writeBitmapFont(const Asset& asset, const std::string& assetsDir);

}  // namespace content
