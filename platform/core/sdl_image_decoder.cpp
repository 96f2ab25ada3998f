/*
 * Turns PNG and JPEG bytes into RGBA pictures, and pictures into PNG files. The declared size is
 * read from the header first, so an oversized picture is refused before any memory is spent on its
 * pixels. In builds with POEMGRID_PLAIN_PNG, plain PNGs then go to the reader in png_reader.h, and
 * what it calls NotPlain goes on to SDL_image. That library is opened at the first call that needs
 * it, and both the decoding and the writing path share the one pointer kept here. Surfaces live in
 * owning handles, so each early return frees them.
 */
#include "platform/core/sdl_image_decoder.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/asset_limits.h"
#include "platform/core/image_library.h"
#include "platform/core/pixel_layout.h"
#include "platform/core/png_reader.h"
#include "platform/core/sdl_handles.h"

namespace platform {

SdlImageDecoder::SdlImageDecoder() = default;

SdlImageDecoder::~SdlImageDecoder() {
    // Only a start that succeeded is undone; started_ can be true only after library_ was found
    // non-null.
    if (started_) library_->quit();
}

const ImageLibrary* SdlImageDecoder::library() {
    // The outcome of the first call is kept, a failure included, so a missing library is looked
    // for and warned about once and not at every picture.
    if (asked_) return library_;
    asked_ = true;
    std::string why;
    library_ = imageLibrary(why);
    if (!library_) {
        engine::log::warn("image", "SDL_image cannot be opened (" + why +
                                       "); only plain PNGs are read and no picture is written");
        return nullptr;
    }
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    // One working format out of the two is enough to count as started. With neither, the library
    // is still returned and each load or save reports its own failure.
    started_ = (library_->init(wanted) & wanted) != 0;
    if (!started_) engine::log::warn("image", std::string("SDL_image: ") + IMG_GetError());
    return library_;
}

namespace {

// Reads n bytes, most significant first: 0x01 0x2C gives 1 * 256 + 44 = 300. The caller makes sure
// that at + n lies within b.
unsigned be(const std::vector<unsigned char>& b, std::size_t at, int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// The size a PNG or JPEG header declares, read before anything is decoded; false when the
// header cannot be found.
bool headerSize(const std::vector<unsigned char>& b, long long& w, long long& h) {
    // The first 24 bytes hold the signature (8), the first chunk's length and type (8), then width
    // and height (4 each), which is why they are read at 16 and 20. As long long, even a declared
    // 4294967295 stays positive and fails the size limits.
    if (b.size() >= 24 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        w = be(b, 16, 4);
        h = be(b, 20, 4);
        return true;
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    // Walks from segment to segment, starting behind the two-byte start marker. The bound i + 9 <
    // size keeps the furthest read, i + 8, inside the data.
    for (std::size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF) return false;
        const unsigned marker = b[i + 1];
        // The start-of-frame markers carry the size. C4, C8 and CC fall in the same range but are
        // not frame headers, so they are stepped over like other segments.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // Behind the marker (2), the length (2) and the sample precision (1) come height and
            // then width, in that order.
            h = be(b, i + 5, 2);
            w = be(b, i + 7, 2);
            return true;
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves i on by
        // 18.
        i += 2 + be(b, i + 2, 2);
    }
    return false;
}

// A JPEG closes with its end marker; the decoder fills a picture cut short with grey and
// says nothing, so the end is looked for here.
bool jpegIsWhole(const std::vector<unsigned char>& b) {
    // Zero bytes padding the end are skipped, so a whole file with padding behind FF D9 still
    // passes.
    std::size_t end = b.size();
    while (end > 2 && b[end - 1] == 0) --end;
    return end >= 4 && b[end - 2] == 0xFF && b[end - 1] == 0xD9;
}

}  // namespace

std::optional<engine::Image> SdlImageDecoder::decode(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return std::nullopt;
    // A picture larger than the game draws is not decoded at all: a small file may declare
    // gigabytes of pixels.
    long long w = 0, h = 0;
    // The sides are checked before their product, so w * h is computed only for sides within the
    // limit and cannot overflow. Bytes whose header is not recognised pass on to the decoders
    // below.
    if (headerSize(bytes, w, h) &&
        (w <= 0 || h <= 0 || w > engine::limits::kMostPictureSide ||
         h > engine::limits::kMostPictureSide || w * h > engine::limits::kMostPicturePixels))
        return std::nullopt;
    // A first byte of FF is taken as the sign of a JPEG; a PNG starts with 89 and is not held to
    // this test.
    if (bytes[0] == 0xFF && !jpegIsWhole(bytes)) return std::nullopt;
#ifdef POEMGRID_PLAIN_PNG
    engine::Image plain;
    switch (readPlainPng(bytes, plain)) {
        case PlainPng::Decoded:
            return plain;
        case PlainPng::Damaged:
            // Damaged ends the attempt here: SDL_image is not given a second try at a file already
            // found to be broken.
            return std::nullopt;
        case PlainPng::NotPlain:
            break;
    }
#endif
    const ImageLibrary* sdlImage = library();
    if (!sdlImage) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 passes the closing of rw to the loader, so it is not closed here on either outcome.
    SurfaceHandle loaded(sdlImage->loadRw(rw, 1));
    if (!loaded) return std::nullopt;
    // A solid picture (a JPEG, or a PNG of another kind) gains its alpha in one pass.
    if (loaded->format->format == SDL_PIXELFORMAT_RGB24 && loaded->w > 0 && loaded->h > 0) {
        engine::Image image;
        image.width = loaded->w;
        image.height = loaded->h;
        image.rgba.resize(static_cast<std::size_t>(loaded->w) * loaded->h * 4);
        SDL_LockSurface(loaded.get());
        for (int y = 0; y < loaded->h; ++y)
            addSolidAlpha(static_cast<const unsigned char*>(loaded->pixels) +
                              static_cast<std::size_t>(loaded->pitch) * y,
                          image.rgba.data() + static_cast<std::size_t>(loaded->w) * 4 * y,
                          static_cast<std::size_t>(loaded->w));
        SDL_UnlockSurface(loaded.get());
        return image;
    }
    // A picture with transparency usually comes out in the engine's layout already; only
    // others are converted, and the rows are copied once, into memory not cleared first.
    SurfaceHandle rgba = std::move(loaded);
    if (rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba.reset(SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba) return std::nullopt;
    }

    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    // SDL may pad its rows, making pitch larger than width * 4. Without padding the whole block is
    // copied at once; otherwise each row is copied without its padding, since Image rows follow
    // each other directly.
    if (static_cast<std::size_t>(rgba->pitch) == row) {
        image.rgba.assign(src, src + row * static_cast<std::size_t>(rgba->h));
    } else {
        image.rgba.reserve(row * static_cast<std::size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            const unsigned char* line = src + static_cast<std::size_t>(rgba->pitch) * y;
            image.rgba.insert(image.rgba.end(), line, line + row);
        }
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::optional<std::vector<std::optional<engine::Image>>> SdlImageDecoder::decodeParts(
    const std::vector<unsigned char>& bytes, const std::vector<engine::PixelRect>& parts) {
#ifdef POEMGRID_PLAIN_PNG
    std::vector<std::optional<engine::Image>> cut;
    switch (readPlainPngParts(bytes, parts, cut)) {
        case PlainPng::Decoded:
            return cut;
        case PlainPng::Damaged:
            return std::nullopt;
        case PlainPng::NotPlain:
            break;
    }
#endif
    // Reached for kinds other than plain PNGs, and for every picture when the plain reader is not
    // built in.
    return ImageDecoder::decodeParts(bytes, parts);
}

bool SdlImageDecoder::declaredSize(const std::vector<unsigned char>& bytes, int& width,
                                   int& height) {
    // Takes the size from the header alone and decodes nothing. width and height are written only
    // when true is returned, and the side limit also makes the casts to int fit.
    long long w = 0, h = 0;
    if (!headerSize(bytes, w, h) || w <= 0 || h <= 0 || w > engine::limits::kMostPictureSide ||
        h > engine::limits::kMostPictureSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool SdlImageDecoder::writePng(const engine::Image& image, const std::string& path) {
    // The pixel buffer must hold at least width * height * 4 bytes, because SDL reads that many
    // through a bare pointer. The surface only borrows them, so image has to stay alive until it
    // is gone.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    const ImageLibrary* sdlImage = library();
    if (!sdlImage) return false;
    // SDL only reads the pixels here, so dropping const is safe.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return false;
    bool ok = sdlImage->savePng(surface.get(), path.c_str()) == 0;
    if (!ok) engine::log::warn("image", "cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace platform
