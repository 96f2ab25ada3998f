#pragma once

#include <string>
#include <vector>

#include "tools/content/manifest.h"

namespace content {

// Synthesizes one sound or music track of the manifest and encodes it as MP3. The music
// tracks are exact loops that fall silent at their seam, so repeating them never clicks.
std::vector<unsigned char> makeSound(const Asset& asset);

}  // namespace content
