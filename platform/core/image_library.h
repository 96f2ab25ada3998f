#pragma once

#include <SDL_image.h>

#include <string>

namespace platform {

// The SDL2_image calls the picture decoder makes, through one table. On the desktop the
// library is opened at the first picture the decoder does not read itself (a JPEG, a PNG of
// another kind) or the first PNG it writes, rather than when the process starts: the start
// screen's pictures are all plain PNGs, so a start no longer loads it nor the five picture
// libraries it pulls in (TIFF, WebP, JPEG and theirs). The web build links it in.
struct ImageLibrary {
    decltype(&IMG_Init) init;
    decltype(&IMG_Quit) quit;
    decltype(&IMG_Load_RW) loadRw;
    decltype(&IMG_SavePNG) savePng;
};

// The table, opened on the first call; null when the library or one of its calls cannot be
// found, and then `why` says what is missing.
const ImageLibrary* imageLibrary(std::string& why);

}  // namespace platform
