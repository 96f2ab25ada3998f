#include "platform/core/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace platform {

SdlImageDecoder::SdlImageDecoder() {
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    started_ = (IMG_Init(wanted) & wanted) != 0;
    if (!started_) engine::log::warn("image", std::string("SDL_image: ") + IMG_GetError());
}

SdlImageDecoder::~SdlImageDecoder() {
    if (started_) IMG_Quit();
}

std::optional<engine::Image> SdlImageDecoder::decode(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    // A picture with transparency usually comes out in the engine's layout already; only
    // others are converted, and the rows are copied once, into memory not cleared first.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return std::nullopt;
    }

    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    if (static_cast<std::size_t>(rgba->pitch) == row) {
        image.rgba.assign(src, src + row * static_cast<std::size_t>(rgba->h));
    } else {
        image.rgba.reserve(row * static_cast<std::size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            const unsigned char* line = src + static_cast<std::size_t>(rgba->pitch) * y;
            image.rgba.insert(image.rgba.end(), line, line + row);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool SdlImageDecoder::writePng(const engine::Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    // SDL only reads the pixels here, so dropping const is safe.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) engine::log::warn("image", "cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace platform
