/*
 * Takes a PNG held in memory and writes its pixels to a file in a cheaper form to decode. decode()
 * unpacks the picture into one block of rows, and encode() hands such rows back to libpng with the
 * filters off. Both free their libpng structs and return false on an error, which
 * writeUnfilteredPng() turns into its own result.
 */
#include "tools/content/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A read position in a string that it only borrows, so the string must outlive the decoding.
struct Reader {
    const std::string* bytes;
    std::size_t at;
};

void readFrom(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decode(). As at never passes the size,
    // the subtraction cannot wrap.
    if (r->bytes->size() - r->at < n) png_error(png, "cut short");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}

// The rows of an 8-bit, not interlaced picture, and its header; false for any other.
bool decode(const std::string& encoded, png_uint_32& w, png_uint_32& h, int& colourType,
            std::vector<unsigned char>& pixels, std::size_t& rowBytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    Reader reader{&encoded, 0};
    // setjmp first returns 0; a later libpng error comes back here with another value and takes
    // the clean-up branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFrom);
    png_read_info(png, info);
    int depth = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    // Palette and 16-bit pictures are refused, which lets encode() fix the depth at 8 and pass the
    // colour type on unchanged.
    const bool plain =
        depth == 8 && interlace == PNG_INTERLACE_NONE &&
        (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGBA ||
         colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA);
    if (!plain || w == 0 || h == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rowBytes = png_get_rowbytes(png, info);
    // An RGBA picture of 100 by 50 has rows of 400 bytes and needs 20000 in all. The row pointers
    // are taken after this resize, since it may move the block.
    pixels.resize(rowBytes * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The rows without filters at the strongest compression.
bool encode(FILE* out, png_uint_32 w, png_uint_32 h, int colourType, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, out);
    // Just the header and the pixels go out; other chunks of the source, such as text, are not
    // carried over.
    png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writeUnfilteredPng(const std::string& encoded, const std::string& path) {
    png_uint_32 w = 0, h = 0;
    int colourType = 0;
    std::vector<unsigned char> pixels;
    std::size_t rowBytes = 0;
    if (!decode(encoded, w, h, colourType, pixels, rowBytes)) return false;
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + rowBytes * y;
    // Opened only once decoding has succeeded, so a refused picture creates no file.
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = encode(out, w, h, colourType, rows);
    // fclose comes first in the condition so that it runs even after a failed encode. It also
    // flushes, so a full disk may show only here.
    if (std::fclose(out) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}
