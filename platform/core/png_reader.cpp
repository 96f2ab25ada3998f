/*
 * Decodes PNGs of 8-bit RGB or RGBA without interlacing, and answers NotPlain for other kinds.
 * readChunks checks the chunks and yields one zlib stream; readPlainPng inflates it whole within
 * the picture's own memory, while readPlainPngParts inflates it row by row and keeps just the
 * rectangles asked for. Both undo the filters through unfilter, which needs the row above already
 * restored, so rows go strictly from the top down. The caller's output is written only after the
 * whole picture has decoded.
 */
#include "platform/core/png_reader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/media/asset_limits.h"
#include "platform/core/fresh_pages.h"
#include "platform/core/pixel_layout.h"

namespace platform {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool named(const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bytes a pixel in the file, 3 or 4; filters reach back by this distance to the pixel on the
    // left.
    std::size_t channels = 0;
};

// The pixel data of a plain PNG: its layout and its compressed stream, every chunk's checksum
// checked on the way.
struct Chunks {
    // Starts as Damaged, so that each early return in readChunks reports damage unless it sets
    // something else.
    PlainPng verdict = PlainPng::Damaged;
    Layout layout;
    // Points into the file's bytes or into `joined`, so those bytes must outlive this. Moving the
    // struct keeps the pointer good, since a moved vector keeps its storage; copying it would not.
    const unsigned char* stream = nullptr;
    std::size_t streamSize = 0;
    std::vector<unsigned char> joined;  // the stream of a picture in several IDAT chunks
};

// The caller must have checked the signature first: the walk starts just after it, and with fewer
// bytes the subtraction below would wrap.
Chunks readChunks(const std::vector<unsigned char>& bytes) {
    Chunks out;
    const unsigned char* idat = nullptr;  // the first IDAT chunk's data
    std::size_t idatSize = 0;
    int idats = 0;
    bool idatsEnded = false;
    for (std::size_t at = sizeof kSignature, chunk = 0;; ++chunk) {
        // Twelve bytes are the least a chunk takes: length, type and checksum, four each.
        if (bytes.size() - at < 12) return out;  // cut short
        const std::uint32_t size = bigEndian(&bytes[at]);
        const unsigned char* type = &bytes[at + 4];
        // Compared by subtraction, so that a huge length cannot overflow a sum and pass.
        if (size > 0x7FFFFFFFu || size > bytes.size() - at - 12) return out;
        const unsigned char* data = type + 4;
        // The checksum covers the type as well as the data, hence the four extra bytes.
        if (libdeflate_crc32(0, type, size + 4) != bigEndian(data + size)) return out;
        at += 12 + size;

        if (chunk == 0) {
            if (!named(type, "IHDR") || size != 13) return out;
            out.layout.width = bigEndian(data);
            out.layout.height = bigEndian(data + 4);
            const unsigned depth = data[8], colour = data[9];
            const unsigned compression = data[10], filtering = data[11], interlace = data[12];
            if (depth != 8 || (colour != 2 && colour != 6) || compression != 0 || filtering != 0 ||
                interlace != 0) {
                out.verdict = PlainPng::NotPlain;
                return out;
            }
            out.layout.channels = colour == 2 ? 3 : 4;
            // Checked before any buffer is sized from these numbers.
            if (out.layout.width == 0 || out.layout.height == 0 ||
                out.layout.width > engine::limits::kMostPictureSide ||
                out.layout.height > engine::limits::kMostPictureSide)
                return out;
        } else if (named(type, "IDAT")) {
            if (idatsEnded) return out;  // the pixel data must be in one run of chunks
            if (++idats == 1) {
                // A lone IDAT chunk is read where it lies, without a copy; only a second one
                // causes the first to be copied into `joined`.
                idat = data, idatSize = size;
            } else {
                if (idats == 2) out.joined.assign(idat, idat + idatSize);
                out.joined.insert(out.joined.end(), data, data + size);
            }
        } else if (named(type, "IEND")) {
            // Whatever follows IEND is ignored.
            break;
        } else {
            idatsEnded = idats > 0;
            // A transparent colour changes the pixels; a critical chunk this reader does not
            // know may too. Both are left to SDL_image.
            const bool critical = (type[0] & 0x20) == 0 && !named(type, "PLTE");
            if (named(type, "tRNS") || critical) {
                out.verdict = PlainPng::NotPlain;
                return out;
            }
        }
    }
    if (idats == 0) return out;
    // The address is taken only now, because `joined` may have moved each time it grew.
    out.stream = idats == 1 ? idat : out.joined.data();
    out.streamSize = idats == 1 ? idatSize : out.joined.size();
    out.verdict = PlainPng::Decoded;
    return out;
}

// Picks the neighbour nearest to left + up - upLeft, with ties going to left and then up, as the
// format requires. For left 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and
// 6, and up wins.
unsigned char paeth(unsigned char left, unsigned char up, unsigned char upLeft) {
    const int p = left + up - upLeft;
    const int toLeft = std::abs(p - left), toUp = std::abs(p - up), toUpLeft = std::abs(p - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes a row's filter in place, from the row above as it was before filtering (zeros above
// the first); false for a filter PNG does not have.
bool unfilter(unsigned filter, unsigned char* row, const unsigned char* above, std::size_t size,
              std::size_t pixelBytes) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            // Works from left to right, because each byte adds the restored one a pixel earlier;
            // the first pixel has none and stays as it is. Sums wrap at 256, as PNG means them to:
            // 200 + 100 gives 44.
            for (std::size_t i = pixelBytes; i < size; ++i) row[i] += row[i - pixelBytes];
            return true;
        case 2:
            for (std::size_t i = 0; i < size; ++i) row[i] += above[i];
            return true;
        case 3:
            for (std::size_t i = 0; i < size; ++i) {
                // Held wider than a byte, so that the sum keeps its carry until it is halved: 255
                // and 254 give 254.
                const unsigned left = i >= pixelBytes ? row[i - pixelBytes] : 0;
                row[i] += static_cast<unsigned char>((left + above[i]) / 2);
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < size; ++i) {
                // The first pixel has no left neighbours; zeros stand in for them, where reading
                // back would leave the row.
                const bool first = i < pixelBytes;
                row[i] += paeth(first ? 0 : row[i - pixelBytes], above[i],
                                first ? 0 : above[i - pixelBytes]);
            }
            return true;
        default:
            return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One for each thread, made at first use and freed when the thread ends, since a decompressor
// holds working state that two threads cannot share. Null if it could not be allocated.
libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

}  // namespace

// One row of pixels after another, from a stream inflated as it is read.
class RowInflater {
  public:
    // The stream is not copied, so it must outlive the inflater.
    RowInflater(const unsigned char* stream, std::size_t size) {
        zlib_.next_in = const_cast<unsigned char*>(stream);
        zlib_.avail_in = static_cast<uInt>(size);
        // zlib counts its input in 32 bits here; a longer stream leaves this false, and then every
        // read fails.
        started_ = size <= 0xFFFFFFFFu && inflateInit(&zlib_) == Z_OK;
    }
    ~RowInflater() {
        if (started_) inflateEnd(&zlib_);
    }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // The next `size` bytes; false where the stream ends short or is damaged.
    bool read(unsigned char* to, std::size_t size) {
        if (!started_) return false;
        zlib_.next_out = to;
        zlib_.avail_out = static_cast<uInt>(size);
        while (zlib_.avail_out > 0) {
            const int result = inflate(&zlib_, Z_NO_FLUSH);
            // The end may come together with the last byte wanted, and the read still succeeds;
            // endsHere then has its answer already.
            if (result == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if (result != Z_OK) return false;
        }
        return zlib_.avail_out == 0;
    }
    // Whether the stream ends right here, its checksum holding.
    bool endsHere() {
        if (!started_) return false;
        // The last row can fill its buffer before zlib has read the closing checksum. One more
        // call, with room for a single byte, must reach the end and leave that byte unused;
        // surplus pixel data would fill it.
        if (!ended_) {
            unsigned char extra = 0;
            zlib_.next_out = &extra;
            zlib_.avail_out = 1;
            ended_ = inflate(&zlib_, Z_NO_FLUSH) == Z_STREAM_END && zlib_.avail_out == 1;
        }
        return ended_;
    }

  private:
    z_stream zlib_{};
    bool started_ = false;
    bool ended_ = false;
};

PlainPng readPlainPngParts(const std::vector<unsigned char>& bytes,
                           const std::vector<engine::PixelRect>& parts,
                           std::vector<std::optional<engine::Image>>& out) {
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return PlainPng::NotPlain;
    Chunks chunks = readChunks(bytes);
    if (chunks.verdict != PlainPng::Decoded) return chunks.verdict;
    const Layout& layout = chunks.layout;
    const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    const std::size_t rowSize = layout.width * layout.channels;

    std::vector<std::optional<engine::Image>> cut(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part outside the picture keeps its empty slot, so results still match `parts` by
        // index.
        if (!engine::partInside(parts[i], width, height)) continue;
        engine::Image& part = cut[i].emplace();
        part.width = parts[i].w;
        part.height = parts[i].h;
        part.rgba.resize(static_cast<std::size_t>(parts[i].w) * parts[i].h * 4);
    }
    RowInflater inflater(chunks.stream, chunks.streamSize);
    // The filter byte, then the row; the row above as it was before filtering (zeros above
    // the first); the row in the engine's layout.
    std::vector<unsigned char> rows(rowSize * 2 + 1, 0), rgba(layout.width * 4);
    unsigned char* filtered = rows.data();
    // For a row of two RGB pixels the filter byte is at 0, the row at 1 to 6 and the row above at
    // 7 to 12.
    unsigned char* above = filtered + 1 + rowSize;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = filtered + 1;
        if (!inflater.read(filtered, rowSize + 1) ||
            !unfilter(filtered[0], row, above, rowSize, layout.channels))
            return PlainPng::Damaged;
        const unsigned char* pixels = row;
        // RGBA rows are already in the engine's layout and are copied from directly.
        if (layout.channels == 3) {
            addSolidAlpha(row, rgba.data(), layout.width);
            pixels = rgba.data();
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const engine::PixelRect& r = parts[i];
            if (!cut[i] || y < r.y || y >= r.y + r.h) continue;
            std::memcpy(&cut[i]->rgba[static_cast<std::size_t>(y - r.y) * r.w * 4],
                        pixels + static_cast<std::size_t>(r.x) * 4,
                        static_cast<std::size_t>(r.w) * 4);
        }
        // The row just read is the next one's row above.
        std::memcpy(above, row, rowSize);
    }
    // All rows are read, even below the lowest part, so that the stream's end and checksum can be
    // checked.
    if (!inflater.endsHere()) return PlainPng::Damaged;
    out = std::move(cut);
    return PlainPng::Decoded;
}

PlainPng readPlainPng(const std::vector<unsigned char>& bytes, engine::Image& out) {
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return PlainPng::NotPlain;
    Chunks chunks = readChunks(bytes);
    if (chunks.verdict != PlainPng::Decoded) return chunks.verdict;
    libdeflate_decompressor* inflater = decompressor();
    // The file is not at fault here, so this is not reported as damage.
    if (!inflater) return PlainPng::NotPlain;

    const Layout& layout = chunks.layout;
    const std::size_t width = layout.width, height = layout.height;
    const std::size_t rowSize = width * layout.channels;
    // Each row is preceded by one filter byte.
    const std::size_t filteredSize = (rowSize + 1) * height;
    const std::size_t pictureSize = width * 4 * height;
    // The stream is inflated into the end of the picture's own memory and each row moved to its
    // place from the top: a row never reaches the rows after it, which are one filter byte a row
    // longer than they will be, or a fourth narrower.
    engine::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // Either can be the larger: at 2 x 2, RGBA needs 18 filtered bytes for a picture of 16, while
    // RGB needs 14.
    const std::size_t held = std::max(pictureSize, filteredSize);
    image.rgba.reserve(held);
    // Comes between reserve and resize because resize is the first to write the memory, and within
    // the reserved capacity it does not move it.
    prefaultForWriting(image.rgba.data(), held);
    image.rgba.resize(held);
    unsigned char* const pixels = image.rgba.data();
    // In the 2 x 2 RGB case the filtered rows start at 2 and 9. The first finished row fills 0 to
    // 7 and so stops short of the second.
    unsigned char* const filtered = pixels + (image.rgba.size() - filteredSize);
    std::size_t inflated = 0;
    // Given somewhere to put the count, libdeflate reports success for a short result too, so the
    // size is compared as well.
    if (libdeflate_zlib_decompress(inflater, chunks.stream, chunks.streamSize, filtered,
                                   filteredSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != filteredSize)
        return PlainPng::Damaged;

    std::vector<unsigned char> rows(rowSize * 2, 0);
    unsigned char* row = rows.data();
    unsigned char* above = row + rowSize;
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* from = filtered + y * (rowSize + 1);
        // Copied out first, because the finished row may land on top of these very bytes.
        std::memcpy(row, from + 1, rowSize);
        if (!unfilter(from[0], row, above, rowSize, layout.channels)) return PlainPng::Damaged;
        unsigned char* to = pixels + y * width * 4;
        if (layout.channels == 4) {
            std::memcpy(to, row, rowSize);
        } else {
            addSolidAlpha(row, to, width);
        }
        // The restored row becomes the row above without a copy; the older one is overwritten next
        // time round.
        std::swap(row, above);
    }
    // Cuts off the extra filter bytes an RGBA picture needed.
    image.rgba.resize(pictureSize);
    out = std::move(image);
    return PlainPng::Decoded;
}

}  // namespace platform
