/*
 * Holds the installed image decoder and supplies the default way to get parts of a picture: decode
 * it whole, then copy each requested rectangle into an image of its own.
 */
#include "engine/media/image_decoder.h"

#include <cstring>

namespace engine {

namespace {
std::unique_ptr<ImageDecoder>& current() {
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}
}  // namespace

bool partInside(const PixelRect& r, int width, int height) {
    // Sums in 64 bits: a damaged sheet may hold any int.
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 &&
           static_cast<long long>(r.x) + r.w <= width &&
           static_cast<long long>(r.y) + r.h <= height;
}

std::vector<std::optional<Image>> cutParts(const Image& whole,
                                           const std::vector<PixelRect>& parts) {
    // Results keep the order and count of the requested parts, so a rejected rectangle leaves an
    // empty slot at its index.
    std::vector<std::optional<Image>> cut(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PixelRect& r = parts[i];
        if (!partInside(r, whole.width, whole.height)) continue;
        Image& part = cut[i].emplace();
        part.width = r.w;
        part.height = r.h;
        part.rgba.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4);
        // Rows are copied one by one because the source stride is the whole picture's width. In a
        // 10 wide picture, a part at x 2, y 3 starts at byte (3 * 10 + 2) * 4 = 128.
        for (int row = 0; row < r.h; ++row)
            std::memcpy(
                &part.rgba[static_cast<std::size_t>(row) * r.w * 4],
                &whole.rgba[((static_cast<std::size_t>(r.y) + row) * whole.width + r.x) * 4],
                static_cast<std::size_t>(r.w) * 4);
    }
    return cut;
}

std::optional<std::vector<std::optional<Image>>> ImageDecoder::decodeParts(
    const std::vector<unsigned char>& bytes, const std::vector<PixelRect>& parts) {
    std::optional<Image> whole = decode(bytes);
    if (!whole) return std::nullopt;
    return cutParts(*whole, parts);
}

void setImageDecoder(std::unique_ptr<ImageDecoder> decoder) {
    // The previous decoder is destroyed here, so pointers obtained from imageDecoder() earlier
    // must not be used afterwards.
    current() = std::move(decoder);
}
ImageDecoder* imageDecoder() {
    return current().get();
}

}  // namespace engine
