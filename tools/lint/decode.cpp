/*
 * Decodes pictures, fonts and MP3 sounds to find damage that a look at the file's header would
 * miss. Each of these decoders reads the whole file into memory, runs the format's library over
 * its content and returns an empty string for success or a phrase that says what is wrong, ready
 * to follow a file name. The PNG and JPEG libraries report errors through callbacks, which store
 * the message and jump back to the function that started the decoding. Fonts and MP3 files first
 * have their structure checked by hand, then go to FreeType or the decoder of LAME. A separate
 * function lists the characters a font maps to a glyph.
 */
#include "tools/lint/decode.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <lame/lame.h>
#include <png.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/lint/asset_limits.h"

namespace lint {
namespace {

// Sets ok to whether the file opened. An empty file gives an empty string with ok true, so the
// caller's format check turns it down.
std::string readAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    // Whole buffers at a time: a character at a time is slow in the sanitizer build.
    std::ostringstream bytes;
    // Inserting an empty stream buffer would put the output stream in a failed state, so the end
    // of the file is tested first.
    if (ok && in.peek() != std::ifstream::traits_type::eof()) bytes << in.rdbuf();
    return bytes.str();
}

// Reads four bytes, highest first; the caller makes sure they lie inside the string. The cast to
// an unsigned byte comes first because char may be signed, and a byte such as 0xFF would otherwise
// spread its sign over the upper bits.
std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) |
           (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Returns an empty string when the size is fine. The parameters are 64 bits wide so that the
// product of two sides does not overflow an int. Both decoders call this before they allocate a
// row.
std::string sizeProblem(long long w, long long h) {
    if (w <= 0 || h <= 0) return "has no pixels";
    if (w > limits::kMostPictureSide || h > limits::kMostPictureSide ||
        w * h > limits::kMostPicturePixels)
        return std::to_string(w) + "x" + std::to_string(h) + " is larger than the game draws (" +
               std::to_string(limits::kMostPictureSide) + " a side)";
    return "";
}

// ---- PNG ----

struct PngInput {
    // The state both kinds of libpng callback share: the reader moves `at` forward and never past
    // the end, the error handler fills `error` and jumps to `fail`.
    const std::string* bytes;
    std::size_t at;
    std::string error;
    std::jmp_buf fail;
};

void pngError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    in->error = message;
    // libpng requires that an error handler does not return, so control goes back to the setjmp in
    // decodePng.
    std::longjmp(in->fail, 1);
}

void pngWarning(png_structp png, png_const_charp message) {
    // A warning is a damaged chunk the decoder stepped over: damaged all the same.
    pngError(png, message);
}

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compares with the bytes left, not with at + count, which could wrap. A request for more than
    // that ends the decoding through pngError.
    if (in->bytes->size() - in->at < count) png_error(png, "the file ends inside the picture");
    std::memcpy(out, in->bytes->data() + in->at, count);
    in->at += count;
}

std::string decodePng(const std::string& bytes, PictureSize& size) {
    PngInput in{&bytes, 0, "", {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, pngError, pngWarning);
    // Stays null when either structure cannot be created, so one test covers both cases.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "the PNG decoder cannot start";
    }
    std::vector<png_byte> row;
    std::string problem;
    // The first call returns zero and runs the else branch. An error inside libpng comes back here
    // with a nonzero value, and the stored message becomes the result.
    if (setjmp(in.fail)) {
        problem = "does not decode: " + in.error;
    } else {
        png_set_read_fn(png, &in, pngRead);
        // Makes libpng refuse an oversized side while it reads the header; sizeProblem then adds
        // the limit on the number of pixels.
        png_set_user_limits(png, limits::kMostPictureSide, limits::kMostPictureSide);
        png_read_info(png, info);
        size.width = static_cast<int>(png_get_image_width(png, info));
        size.height = static_cast<int>(png_get_image_height(png, info));
        problem = sizeProblem(size.width, size.height);
        if (problem.empty()) {
            // An interlaced picture needs seven passes over its rows, any other just one. The call
            // has to come before png_read_update_info, which settles the row size used for the
            // buffer.
            const int passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
            row.resize(png_get_rowbytes(png, info));
            for (int p = 0; p < passes; ++p)
                for (int y = 0; y < size.height; ++y) png_read_row(png, row.data(), nullptr);
            // Reads the chunks after the pixels up to the end mark, so a file cut short or damaged
            // behind its last row fails too.
            png_read_end(png, nullptr);
        }
    }
    // Success, a refused size and a jump from an error all meet here, so the structures are freed
    // once on each path.
    png_destroy_read_struct(&png, &info, nullptr);
    return problem;
}

// ---- JPEG ----

struct JpegErrors {
    // Must stay the first member: libjpeg knows only a pointer to this part, and jpegFail casts it
    // back to the whole structure.
    jpeg_error_mgr base;
    std::jmp_buf fail;
    std::string error;
};

// Replaces the library's default handler, which would end the program. The message is formatted
// before the jump, while the error's details are still in cinfo.
void jpegFail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    errors->error = message;
    std::longjmp(errors->fail, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    // Level -1 is a warning: a file cut short or corrupt data the decoder papered over.
    if (level < 0) jpegFail(cinfo);
}

std::string decodeJpeg(const std::string& bytes, PictureSize& size) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    // Fills in the default handlers, among them the format_message that jpegFail uses; the two
    // replacements must follow it or they would be overwritten.
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFail;
    errors.base.emit_message = jpegMessage;
    std::string problem;
    std::vector<JSAMPLE> row;
    // The jump target has to be set before the first library call that may fail, which includes
    // creating the decompressor.
    if (setjmp(errors.fail)) {
        problem = "does not decode: " + errors.error;
    } else {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        // TRUE makes a file that holds only tables and no picture an error.
        jpeg_read_header(&cinfo, TRUE);
        size.width = static_cast<int>(cinfo.image_width);
        size.height = static_cast<int>(cinfo.image_height);
        problem = sizeProblem(size.width, size.height);
        if (problem.empty()) {
            jpeg_start_decompress(&cinfo);
            // The output width and component count are settled by jpeg_start_decompress, so the
            // row can be sized only after it.
            row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW rows[1] = {row.data()};
                jpeg_read_scanlines(&cinfo, rows, 1);
            }
            // Reads on to the end-of-image marker; if that is missing, the library warns and
            // jpegMessage turns the warning into a failure.
            jpeg_finish_decompress(&cinfo);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return problem;
}

// ---- TrueType ----

// The table directory of the face whose offset table starts at `at`.
std::string checkTables(const std::string& b, std::size_t at) {
    // The first test keeps the subtraction from wrapping when a collection names an offset past
    // the end. The header takes 12 bytes, and each table record after it 16.
    if (at > b.size() || b.size() - at < 12) return "the face's table list lies outside the file";
    const std::uint32_t count =
        (std::uint32_t(std::uint8_t(b[at + 4])) << 8) | std::uint8_t(b[at + 5]);
    if (b.size() - at - 12 < std::size_t(count) * 16) return "the table list is cut short";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t rec = at + 12 + std::size_t(i) * 16;
        const std::string tag = b.substr(rec, 4);
        const std::uint32_t expected = be32(b, rec + 4);
        // Held in 64 bits because the sum of two 32-bit values may not fit in 32: 0xFFFFFFF0 +
        // 0x20 would wrap to 0x10 and pass the bounds test.
        const std::uint64_t offset = be32(b, rec + 8), length = be32(b, rec + 12);
        if (offset + length > b.size()) return "table " + tag + " lies beyond the end of the file";
        // The checksum adds the table up as big-endian 32-bit words and lets the sum wrap. A last
        // word that is not full is padded with zeros: the closing bytes 01 02 count as 0x01020000.
        std::uint32_t sum = 0;
        for (std::uint64_t k = 0; k < length; k += 4) {
            std::uint32_t word = 0;
            for (int j = 0; j < 4; ++j) {
                const std::uint64_t p = offset + k + std::uint64_t(j);
                word = (word << 8) | (p < offset + length ? std::uint8_t(b[p]) : 0);
            }
            sum += word;
        }
        // The head table's own sum is kept loosely by font tools; its bounds are checked.
        if (tag != "head" && sum != expected)
            return "table " + tag + " is damaged (its checksum does not match)";
    }
    return "";
}

std::string decodeTrueType(const std::string& b) {
    if (b.size() < 12) return "is too short to be a font";
    std::vector<std::size_t> faces;
    // A collection starts with this tag and holds several faces: their count at byte 8, then one
    // 4-byte offset each from byte 12. Any other file is taken as a single face at offset 0.
    if (b.compare(0, 4, "ttcf") == 0) {
        const std::uint32_t count = be32(b, 8);
        if (count == 0 || b.size() < 12 + std::size_t(count) * 4)
            return "the face list is cut short";
        for (std::uint32_t i = 0; i < count; ++i) faces.push_back(be32(b, 12 + std::size_t(i) * 4));
    } else {
        faces.push_back(0);
    }
    // Bounds and checksums come first because FreeType may open a font whose tables are damaged.
    for (std::size_t face : faces)
        if (std::string p = checkTables(b, face); !p.empty()) return p;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return "FreeType cannot start";
    std::string problem;
    for (std::size_t i = 0; i < faces.size() && problem.empty(); ++i) {
        FT_Face face = nullptr;
        // FreeType reads straight from this buffer and makes no copy, so the bytes must outlive
        // the face, which is released within the loop.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(b.data()),
                               static_cast<FT_Long>(b.size()), static_cast<FT_Long>(i), &face)) {
            problem = "face " + std::to_string(i) + " does not open";
            break;
        }
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            // Loads the outline in font units, so no character size has to be set first, and
            // leaves out hinting and embedded bitmaps.
            if (FT_Load_Glyph(face, static_cast<FT_UInt>(g),
                              FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
                problem = "glyph " + std::to_string(g) + " of face " + std::to_string(i) +
                          " does not load";
                // Leaves only the glyph loop: the face is still released below, and the problem
                // now set ends the outer loop.
                break;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return problem;
}

// ---- MP3 ----

// The length in bytes of the MPEG audio frame whose header is at `at`, or 0.
std::size_t frameLength(const std::string& b, std::size_t at) {
    // The caller keeps `at` inside the string, so the subtraction does not wrap.
    if (b.size() - at < 4) return 0;
    const std::uint32_t h = be32(b, at);
    // A frame header starts with eleven set bits.
    if ((h & 0xFFE00000u) != 0xFFE00000u) return 0;
    const int version = (h >> 19) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (h >> 17) & 3;    // 1: layer III
    const int bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3, padding = (h >> 9) & 1;
    // Refuses the reserved version and sample rate, layers other than III and the invalid bitrate
    // index 15. Index 0 means a free bitrate, from which no length can be worked out.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    // MPEG 2 halves the rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    // The division drops the fraction: MPEG 1 at 128000 bits and 44100 samples a second gives 144
    // * 128000 / 44100 = 417 bytes, or 418 with padding.
    return static_cast<std::size_t>((mpeg1 ? 144 : 72) * bitrate / rate + padding);
}

// Walks the headers from frame to frame first, so a gap, stray bytes or a cut end is found by
// position, and only then decodes the frames for damage inside them.
std::string decodeMp3Bytes(const std::string& b) {
    std::size_t at = 0;
    if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
        // The tag's size holds seven bits in each byte and leaves out its own 10-byte header. The
        // bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at byte 267.
        const std::size_t tag = (std::size_t(b[6] & 0x7f) << 21) |
                                (std::size_t(b[7] & 0x7f) << 14) | (std::size_t(b[8] & 0x7f) << 7) |
                                std::size_t(b[9] & 0x7f);
        at = 10 + tag;
    }
    std::vector<std::pair<std::size_t, std::size_t>> frames;  // offset and length
    while (at < b.size()) {
        const std::size_t length = frameLength(b, at);
        if (length == 0) {
            // An ID3v1 tag may close the stream.
            if (b.size() - at == 128 && b.compare(at, 3, "TAG") == 0) break;
            return "byte " + std::to_string(at) + " starts no audio frame";
        }
        if (b.size() - at < length)
            return "the file ends inside frame " + std::to_string(frames.size() + 1);
        frames.emplace_back(at, length);
        at += length;
    }
    if (frames.empty()) return "holds no audio frame";

    hip_t hip = hip_decode_init();
    if (!hip) return "the MP3 decoder cannot start";
    // Keeps the decoder from printing its own messages; a failure still shows in the return value.
    hip_set_errorf(hip, [](const char*, va_list) {});
    // Frame by frame, each drained of the samples it completes.
    std::vector<short> left(1152 * 4), right(1152 * 4);
    std::vector<unsigned char> data(b.begin(), b.end());
    long samples = 0;
    int n = 0;
    for (const auto& [offset, length] : frames) {
        // Returns the samples per channel it produced, 0 when it needs more data and a negative
        // number on failure. The first frames may give 0.
        n = hip_decode1(hip, data.data() + offset, length, left.data(), right.data());
        while (n > 0) {
            samples += n;
            // A call with no new data fetches what the decoder still has buffered, until it
            // returns 0.
            n = hip_decode1(hip, data.data(), 0, left.data(), right.data());
        }
        // Stops at the first bad frame and leaves n negative for the test after the decoder is
        // closed.
        if (n < 0) break;
    }
    hip_decode_exit(hip);
    if (n < 0) return "the audio does not decode";
    if (samples == 0) return "decodes to no sound";
    return "";
}

}  // namespace

std::string decodePicture(const std::string& path, PictureSize& size) {
    bool ok = false;
    std::string b = readAll(path, ok);
    if (!ok) return "cannot be read";
    // The format is chosen by the first bytes, not by the file's extension.
    if (b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return decodePng(b, size);
    if (b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0) return decodeJpeg(b, size);
    return "neither PNG nor JPEG";
}

std::string decodeFont(const std::string& path) {
    bool ok = false;
    std::string b = readAll(path, ok);
    return ok ? decodeTrueType(b) : "cannot be read";
}

std::string decodeMp3(const std::string& path) {
    bool ok = false;
    std::string b = readAll(path, ok);
    return ok ? decodeMp3Bytes(b) : "cannot be read";
}

// Looks at the first face only. A font that does not open gives an empty set and no message.
std::set<char32_t> fontCharacters(const std::string& path) {
    std::set<char32_t> out;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return out;
    FT_Face face = nullptr;
    if (!FT_New_Face(library, path.c_str(), 0, &face)) {
        FT_UInt glyph = 0;
        // FreeType sets the glyph index to 0 when the character map has no further entry, which
        // ends the loop.
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
             c = FT_Get_Next_Char(face, c, &glyph))
            out.insert(static_cast<char32_t>(c));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

}  // namespace lint
