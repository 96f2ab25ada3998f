#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/media/font.h"

namespace platform {

// Opens TrueType and OpenType files (.ttf, .ttc, .otf) with SDL_ttf; glyphs come out white with
// their coverage as alpha.
class TtfFontProvider : public engine::FontProvider {
  public:
    engine::Ref<engine::Font> open(const std::string& filePath, int pixelSize) override;
};

// Makes the engine open font files through SDL_ttf.
void installTtfFontProvider();

}  // namespace platform
