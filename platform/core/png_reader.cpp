#include "platform/core/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform {

namespace {

struct Source {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->bytes->size() - source->at) png_error(png, "cut short");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

// libpng reports its errors by jumping back to the setjmp here, so this frame holds nothing
// that needs destroying; what it fills lives with the caller.
PlainPng decodeRows(png_structp png, png_infop info, Source& source, engine::Image& out,
                    std::vector<unsigned char>& row) {
    if (setjmp(png_jmpbuf(png))) return PlainPng::Damaged;
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGBA) ||
        interlace != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS))
        return PlainPng::NotPlain;
    if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) return PlainPng::NotPlain;
    row.resize(rowBytes);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.clear();
    out.rgba.reserve(rowBytes * height);
    // Row by row through one buffer, so the picture's memory is written once, never cleared.
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        out.rgba.insert(out.rgba.end(), row.begin(), row.end());
    }
    // The chunks after the pixels are read too, so their checksums are checked.
    png_read_end(png, nullptr);
    return PlainPng::Decoded;
}

}  // namespace

PlainPng readPlainPng(const std::vector<unsigned char>& bytes, engine::Image& out) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return PlainPng::NotPlain;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return PlainPng::NotPlain;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PlainPng::NotPlain;
    }
    Source source{&bytes, 0};
    engine::Image image;
    std::vector<unsigned char> row;
    const PlainPng result = decodeRows(png, info, source, image, row);
    png_destroy_read_struct(&png, &info, nullptr);
    if (result == PlainPng::Decoded) out = std::move(image);
    return result;
}

}  // namespace platform
