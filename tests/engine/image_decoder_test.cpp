// Pictures that are cut short, damaged or declare more pixels than the game draws do not
// decode; the texture cache then logs once and draws its placeholder. Every kind of PNG gives
// the pixels SDL_image gives, whichever way it is read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <functional>
#include <optional>

#include "platform/core/sdl_image_decoder.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size or let a decode fail.
std::vector<unsigned char> builtPicture(const std::string& name) {
    std::ifstream in(std::string(POEMGRID_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The CRC-32 a PNG chunk carries over its type and data.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

TEST(ImageDecoder, APictureCutShortOrTooLargeDoesNotDecode) {
    platform::SdlImageDecoder decoder;
    for (const char* name : {"clsrw/abg1.jpg", "up1.png"}) {
        std::vector<unsigned char> whole = builtPicture(name);
        // Stops here when the asset is absent; an empty picture would fail to decode for the wrong
        // reason.
        ASSERT_GT(whole.size(), 100u) << name << ": build the content first";
        EXPECT_TRUE(decoder.decode(whole)) << name;
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + whole.size() * 2 / 3);
        EXPECT_FALSE(decoder.decode(cut)) << name << " cut short";
    }
    // A sound PNG header that declares 30 000 x 30 000 pixels (3.6 GB decoded).
    std::vector<unsigned char> huge = builtPicture("up1.png");
    // Width and height follow the 8-byte signature, the 4-byte length and the 4-byte type, so they
    // start at 16 and 20. Both are big-endian: 0x7530 is 30 000.
    for (int at : {16, 20}) {
        huge[at] = 0x00, huge[at + 1] = 0x00, huge[at + 2] = 0x75, huge[at + 3] = 0x30;
    }
    // The checksum covers the 4 type bytes at 12 and the 13 header bytes after them, 17 in all,
    // and is stored right behind them at 29. Without a fresh one the picture would be refused for
    // its checksum and its size never tested.
    const std::uint32_t crc = crc32(&huge[12], 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    EXPECT_FALSE(decoder.decode(huge));
}

// The PNG kinds a picture may come in, written by libpng: the kinds the content builder makes
// are read straight into RGBA rows, the others through SDL_image; either way the pixels are
// those SDL_image gives, converted to RGBA, as the game has always drawn them.
struct PngKind {
    const char* name;
    int colour;
    int depth;
    bool interlaced;
    // Adds a tRNS chunk: alphas for the first palette entries, or one colour that counts as
    // transparent in an RGB picture.
    bool transparentColour;
    // With all filters allowed libpng picks one for each row; naming a single filter forces it on
    // the rows.
    int filters = PNG_ALL_FILTERS;
    bool manyChunks = false;  // the pixel data in IDAT chunks of 100 bytes
};

// Writes a test picture into memory with made-up but repeatable pixels. The result is empty when
// libpng reports an error, which callers check before decoding.
std::vector<unsigned char> encodePng(const PngKind& kind, int w, int h) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero;
    // the structures are freed and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over its output piece by piece; the pointer to out travels as the io pointer,
    // and each piece is appended to it.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
    // libpng closes an IDAT chunk whenever its compression buffer is full, so a small buffer
    // spreads the pixel data over many chunks. It has to be set before any pixels are written.
    if (kind.manyChunks) png_set_compression_buffer_size(png, 100);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(16);
    for (int i = 0; i < 16; ++i) palette[i] = {static_cast<png_byte>(i * 16), 200, 40};
    // A palette picture is not valid without this chunk, and it must be set before png_write_info
    // writes the header chunks.
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 16);
    // Entry 0 becomes fully transparent and entry 1 about half; the 14 entries without an alpha
    // stay opaque.
    png_byte alphas[2] = {0, 128};
    png_color_16 key{};
    key.red = key.gray = 3;
    // One call serves both kinds: a palette picture uses the two alphas, an RGB one the key
    // colour, which is red 3, green 0, blue 0.
    if (kind.transparentColour) png_set_tRNS(png, info, alphas, 2, &key);
    png_write_info(png, info);
    const int channels = kind.colour == PNG_COLOR_TYPE_PALETTE      ? 1
                         : kind.colour == PNG_COLOR_TYPE_GRAY       ? 1
                         : kind.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : kind.colour == PNG_COLOR_TYPE_RGB        ? 3
                                                                    : 4;
    // Samples are taken as whole bytes, so depth has to be 8 or 16. A depth of 4 would give 0 here
    // and leave no room for the rows.
    const int bytesPerSample = kind.depth / 8;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * channels * bytesPerSample);
    // Palette indices are kept below 16, the number of entries: byte 3 gives 21 % 16 = 5. Other
    // kinds get bytes that change from sample to sample: byte 11 gives (407 + 1) % 251 = 157.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(
            kind.colour == PNG_COLOR_TYPE_PALETTE ? (i * 7) % 16 : (i * 37 + i / 11) % 251);
    // The row pointers point into pixels, which therefore must not be resized before the image is
    // written.
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = &pixels[static_cast<std::size_t>(y) * w * channels * bytesPerSample];
    // Takes all rows at once, so libpng can make the seven passes of an interlaced picture over
    // them by itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What SDL_image makes of the bytes, converted to RGBA.
std::optional<engine::Image> bySdlImage(const std::vector<unsigned char>& bytes) {
    // The final 1 makes SDL_image close the stream whether or not loading works. The stream reads
    // straight from bytes without copying them.
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return std::nullopt;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is the layout
    // engine::Image is compared in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    // A surface row may be padded, so its pitch can exceed four bytes a pixel; copying row by row
    // leaves the padding out.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

// The assertions in here end only this function, not the calling test, so a loop over several
// pictures goes on to the next one after a failure.
void expectSamePixels(platform::SdlImageDecoder& decoder, const std::vector<unsigned char>& bytes,
                      const std::string& name) {
    const std::optional<engine::Image> reference = bySdlImage(bytes);
    ASSERT_TRUE(reference) << name;
    const std::optional<engine::Image> decoded = decoder.decode(bytes);
    ASSERT_TRUE(decoded) << name;
    EXPECT_EQ(decoded->width, reference->width) << name;
    EXPECT_EQ(decoded->height, reference->height) << name;
    // Compared inside EXPECT_TRUE, so a mismatch prints the picture's name and not thousands of
    // bytes.
    EXPECT_TRUE(decoded->rgba == reference->rgba) << name;
}

TEST(ImageDecoder, EveryKindOfPngDecodesToTheSamePixelsAsSdlImage) {
    platform::SdlImageDecoder decoder;
    const PngKind kinds[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"interlaced rgba", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"16-bit rgba", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        // Every row filter, undone by the plain reader itself.
        {"rgb, sub", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_SUB},
        {"rgb, up", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_UP},
        {"rgb, average", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_AVG},
        {"rgb, paeth", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_PAETH},
        {"rgba, sub", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_FILTER_SUB},
        {"rgba, up", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_FILTER_UP},
        {"rgba, average", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_FILTER_AVG},
        {"rgba, paeth", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_FILTER_PAETH},
        {"rgb, no filter", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_NONE},
        {"rgba in many chunks", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_ALL_FILTERS, true},
    };
    for (const PngKind& kind : kinds) {
        // Neither side is a multiple of 8, so the interlaced kind also has incomplete blocks at
        // its right and bottom edges.
        const std::vector<unsigned char> bytes = encodePng(kind, 37, 23);
        ASSERT_FALSE(bytes.empty()) << kind.name;
        expectSamePixels(decoder, bytes, kind.name);
    }
    // The builder's own: the opaque start screen and a picture with transparency.
    for (const char* name : {"start.png", "up1.png"})
        expectSamePixels(decoder, builtPicture(name), name);
}

// Writes the checksum a chunk should carry, given where its type starts.
void resealChunk(std::vector<unsigned char>& png, std::size_t type) {
    // A chunk's length is the big-endian number in the four bytes before its type and counts the
    // data alone. The checksum covers type and data, hence size + 4, and sits directly behind
    // them.
    const std::size_t size = std::size_t{png[type - 4]} << 24 | std::size_t{png[type - 3]} << 16 |
                             std::size_t{png[type - 2]} << 8 | png[type - 1];
    const std::uint32_t crc = crc32(&png[type], size + 4);
    for (int i = 0; i < 4; ++i)
        png[type + 4 + size + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

TEST(ImageDecoder, APngWithADamagedChunkDoesNotDecode) {
    platform::SdlImageDecoder decoder;
    const std::vector<unsigned char> sound =
        encodePng({"rgb", PNG_COLOR_TYPE_RGB, 8, false, false}, 37, 23);
    // The undamaged picture has to decode first, or the failures below would prove nothing about
    // the damage.
    ASSERT_TRUE(decoder.decode(sound));
    const std::size_t idat =
        std::search(sound.begin(), sound.end(), std::begin("IDAT"), std::end("IDAT") - 1) -
        sound.begin();
    // The search gives the end when it finds nothing, which would make idat equal to the size.
    ASSERT_LT(idat, sound.size());
    // The closing IEND chunk is the last 12 bytes: length, type and checksum, with no data.
    // Cutting 12 removes it whole, and the very last byte belongs to its checksum. The pixel
    // chunk's own checksum fills the 4 bytes before that, so the byte 20 from the end is still
    // chunk data.
    const struct {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        // Its chunk's checksum no longer holds.
        {"a byte of the pixel data flipped", [](auto& b) { b[b.size() - 20] ^= 0x5A; }},
        // Only the compressed stream's own checks can tell.
        {"the pixel data changed under a fresh checksum",
         [&](auto& b) {
             // idat is where the type starts, so this is byte 36 of the compressed data.
             b[idat + 40] ^= 0x5A;
             resealChunk(b, idat);
         }},
        {"the closing chunk's checksum broken", [](auto& b) { b[b.size() - 1] ^= 0x01; }},
        {"the closing chunk missing", [](auto& b) { b.resize(b.size() - 12); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        std::vector<unsigned char> bytes = sound;
        c.damage(bytes);
        EXPECT_FALSE(decoder.decode(bytes)) << c.name;
        // The part needs only the top 5 of 23 rows, yet damage further down, even in the closing
        // chunk, must still refuse the picture.
        EXPECT_FALSE(decoder.decodeParts(bytes, {{0, 0, 5, 5}})) << c.name << ", in parts";
    }
}

// A sheet's frames decoded row by row are its pixels there, whatever the kind of PNG; a frame
// reaching past the picture gives nothing.
TEST(ImageDecoder, PartsDecodedRowByRowAreThePicturesPixelsThere) {
    platform::SdlImageDecoder decoder;
    // The whole picture, a piece from its middle and its last pixel (36 + 1 = 37, 22 + 1 = 23)
    // fit. The last two do not: 30 + 8 = 38 is wider than 37, and 20 + 4 = 24 is taller than 23.
    const std::vector<engine::PixelRect> parts = {
        {0, 0, 37, 23}, {5, 3, 10, 7}, {36, 22, 1, 1}, {30, 0, 8, 4}, {0, 20, 4, 4}};
    for (const PngKind& kind :
         {PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
          {"rgba, paeth", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_FILTER_PAETH},
          {"rgba in many chunks", PNG_COLOR_TYPE_RGBA, 8, false, false, PNG_ALL_FILTERS, true},
          {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false}}) {
        const std::vector<unsigned char> bytes = encodePng(kind, 37, 23);
        const auto whole = decoder.decode(bytes);
        ASSERT_TRUE(whole) << kind.name;
        // The outer optional tells whether the picture decoded at all, each inner one whether that
        // part lay within it. One bad part does not spoil the others.
        const auto cut = decoder.decodeParts(bytes, parts);
        ASSERT_TRUE(cut) << kind.name;
        // The reference is cut from the fully decoded picture, so both ways of reading have to
        // agree part by part.
        const auto expected = engine::cutParts(*whole, parts);
        ASSERT_EQ(cut->size(), parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ASSERT_EQ((*cut)[i].has_value(), expected[i].has_value()) << kind.name << " " << i;
            if (expected[i]) {
                EXPECT_EQ((*cut)[i]->rgba, expected[i]->rgba) << kind.name << " " << i;
            }
        }
        // Agreement alone would also hold if both ways let these parts through, so the empty
        // results are checked directly.
        EXPECT_FALSE((*cut)[3]) << "reaches past the right edge";
        EXPECT_FALSE((*cut)[4]) << "reaches past the bottom";
    }
}

}  // namespace
