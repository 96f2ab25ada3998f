/*
 * Hands out one table of SDL2_image's functions, linked in on the web and looked up in a library
 * opened at run time elsewhere. The opening is tried once, and its outcome, failure included,
 * serves every later call.
 */
#include "platform/core/image_library.h"

#ifndef __EMSCRIPTEN__
#include "platform/core/shared_library.h"
#endif

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
const ImageLibrary* openImageLibrary(std::string&) {
    static const ImageLibrary linked{IMG_Init, IMG_Quit, IMG_Load_RW, IMG_SavePNG};
    return &linked;
}
#else
const ImageLibrary* openImageLibrary(std::string& why) {
    // The name SDL2_image's library has carried through every 2.x release.
    static SharedLibrary library("libSDL2_image-2.0.so.0");
    static ImageLibrary table;
    library.find(table.init, "IMG_Init");
    library.find(table.quit, "IMG_Quit");
    library.find(table.loadRw, "IMG_Load_RW");
    library.find(table.savePng, "IMG_SavePNG");
    why = library.why();
    return library.complete() ? &table : nullptr;
}
#endif

}  // namespace

const ImageLibrary* imageLibrary(std::string& why) {
    // Declared before the table, whose initialiser writes the reason into it.
    static std::string error;
    static const ImageLibrary* const table = openImageLibrary(error);
    why = error;
    return table;
}

}  // namespace platform
