// The platform's own reader of the PNGs the content builder writes, against SDL_image: what it
// decodes must be the very pixels SDL_image gives (converted to RGBA), and what it leaves to
// SDL_image must be left untouched. An input is either a file as it stands (its checksums
// resealed or not), or a picture built from the input's bytes: its size, kind, filtered rows
// and the cut of its pixel data into chunks, so that mutations reach the rows and filters
// behind a sound stream instead of dying at the first checksum.
#include <SDL.h>
#include <SDL_image.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/png_reader.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

void putBigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void addChunk(Bytes& png, const char* type, const unsigned char* data, std::size_t size) {
    putBigEndian(png, static_cast<std::uint32_t>(size));
    const std::size_t from = png.size();
    png.insert(png.end(), type, type + 4);
    if (size) png.insert(png.end(), data, data + size);
    putBigEndian(png, libdeflate_crc32(0, &png[from], size + 4));
}

// Every chunk's checksum made to hold, as far as the chunks' sizes let them be found.
void reseal(Bytes& png) {
    for (std::size_t at = 8; png.size() >= at + 12;) {
        const std::size_t size = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                 std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (size > png.size() - at - 12) return;
        const std::uint32_t crc = libdeflate_crc32(0, &png[at + 4], size + 4);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + size + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + size;
    }
}

// A picture from the input: width, height, kind, a chunk cut, an ancillary chunk or none, then
// the filtered rows (each a filter byte and its pixels), padded with zeros.
Bytes builtPng(const std::uint8_t* data, std::size_t size) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 5) return png;
    const std::uint32_t width = 1 + data[0] % 40, height = 1 + data[1] % 40;
    const unsigned char kinds[] = {2, 6, 0, 3, 4};
    const unsigned char colour = kinds[data[2] % 5];
    const std::size_t cut = 1 + data[3] * 16u;
    const unsigned extra = data[4] % 4;
    data += 5, size -= 5;

    const unsigned char header[13] = {0, 0,      0, static_cast<unsigned char>(width),
                                      0, 0,      0, static_cast<unsigned char>(height),
                                      8, colour, 0, 0,
                                      0};
    addChunk(png, "IHDR", header, sizeof header);
    const std::size_t channels = colour == 2 ? 3 : colour == 6 ? 4 : colour == 4 ? 2 : 1;
    if (colour == 3) {
        unsigned char palette[256 * 3];
        for (int i = 0; i < 256 * 3; ++i) palette[i] = static_cast<unsigned char>(i * 7);
        addChunk(png, "PLTE", palette, sizeof palette);
    }
    static const unsigned char kText[] = "Comment\0made by the fuzzer";
    if (extra == 1) addChunk(png, "tEXt", kText, sizeof kText - 1);
    if (extra == 2) addChunk(png, "tRNS", kText, colour == 2 ? 6 : 1);

    Bytes rows((width * channels + 1) * height, 0);
    std::memcpy(rows.data(), data, std::min(size, rows.size()));
    libdeflate_compressor* squeeze = libdeflate_alloc_compressor(6);
    Bytes stream(libdeflate_zlib_compress_bound(squeeze, rows.size()));
    stream.resize(
        libdeflate_zlib_compress(squeeze, rows.data(), rows.size(), stream.data(), stream.size()));
    libdeflate_free_compressor(squeeze);
    for (std::size_t at = 0; at < stream.size(); at += cut)
        addChunk(png, "IDAT", stream.data() + at, std::min(cut, stream.size() - at));
    if (extra == 3) addChunk(png, "tEXt", kText, sizeof kText - 1);  // after the pixel data
    addChunk(png, "IEND", nullptr, 0);
    return png;
}

// SDL_image's pixels as RGBA rows, or nothing where it refuses the file.
bool sdlPixels(const Bytes& png, int& w, int& h, Bytes& rgba) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return false;
    w = converted->w, h = converted->h;
    rgba.clear();
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const unsigned char*>(converted->pixels) +
                          static_cast<std::size_t>(converted->pitch) * y;
        rgba.insert(rgba.end(), row, row + static_cast<std::size_t>(w) * 4);
    }
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Bytes png;
    if (data[0] & 1) {
        png.assign(data + 1, data + size);
        if (data[0] & 2) reseal(png);
    } else {
        png = builtPng(data + 1, size - 1);
    }

    engine::Image plain;
    switch (platform::readPlainPng(png, plain)) {
        case platform::PlainPng::NotPlain:
            FUZZ_CHECK(plain.width == 0 && plain.height == 0 && plain.rgba.empty());
            break;
        case platform::PlainPng::Damaged:
            break;
        case platform::PlainPng::Decoded: {
            FUZZ_CHECK(plain.width > 0 && plain.height > 0);
            FUZZ_CHECK(plain.rgba.size() ==
                       static_cast<std::size_t>(plain.width) * plain.height * 4);
            int w = 0, h = 0;
            Bytes expected;
            FUZZ_CHECK(sdlPixels(png, w, h, expected));
            FUZZ_CHECK(w == plain.width && h == plain.height);
            FUZZ_CHECK(
                std::equal(expected.begin(), expected.end(), plain.rgba.begin(), plain.rgba.end()));
            break;
        }
    }
    return 0;
}
