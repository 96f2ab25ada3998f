/*
 * Keeps a picture's pixels in one buffer, reorders them in place on request, and totals the bytes
 * and number of live textures. Changes to the pixels release the backend's copies first; a new
 * version number then marks new content, while a mere reorder leaves it alone.
 */
#include "engine/media/texture.h"

#include <cstring>

namespace engine {

namespace {
std::size_t liveBytesTotal = 0;
std::size_t liveTotal = 0;

// Red and blue change places in every pixel: one order to the other, either way.
void swapRedAndBlue(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, pixels + i * 4, 4);
        // On a little-endian machine bytes 11 22 33 44 read as 0x44332211; green and alpha stay,
        // the outer two swap to 0x44112233, stored as 33 22 11 44.
        p = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        std::memcpy(pixels + i * 4, &p, 4);
    }
}
}  // namespace

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), image_(std::move(image)), placeholder_(placeholder) {
    // Remembered so that later subtraction matches what was added, even if editPixels() users
    // resize the buffer.
    countedBytes_ = image_.rgba.size();
    liveBytesTotal += countedBytes_;
    ++liveTotal;
}

Texture::~Texture() {
    liveBytesTotal -= countedBytes_;
    --liveTotal;
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
}

const Image& Texture::image() const {
    reorder(PixelOrder::Rgba);
    return image_;
}

void Texture::replaceImage(Image image) {
    releaseBackendCopies();
    image_ = std::move(image);
    // The new pixels are taken to be RGBA, whatever order the old ones were held in.
    order_ = PixelOrder::Rgba;
    pixelsChanged();
}

Image& Texture::editPixels() {
    releaseBackendCopies();
    return image_;
}

void Texture::pixelsChanged() {
    liveBytesTotal -= countedBytes_;
    countedBytes_ = image_.rgba.size();
    liveBytesTotal += countedBytes_;
    ++version_;
}

std::uint8_t* Texture::pixelsIn(PixelOrder order) {
    reorder(order);
    return image_.rgba.data();
}

void Texture::reorder(PixelOrder order) const {
    if (order_ == order) return;
    releaseBackendCopies();
    swapRedAndBlue(image_.rgba.data(), image_.rgba.size() / 4);
    order_ = order;
}

std::size_t Texture::liveBytes() {
    return liveBytesTotal;
}

std::size_t Texture::liveCount() {
    return liveTotal;
}

}  // namespace engine
