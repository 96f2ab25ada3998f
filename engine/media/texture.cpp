#include "engine/media/texture.h"

namespace engine {

namespace {
std::size_t liveBytesTotal = 0;
std::size_t liveTotal = 0;
}  // namespace

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), image_(std::move(image)), placeholder_(placeholder) {
    liveBytesTotal += image_.rgba.size();
    ++liveTotal;
}

Texture::~Texture() {
    liveBytesTotal -= image_.rgba.size();
    --liveTotal;
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
}

void Texture::replaceImage(Image image) {
    liveBytesTotal -= image_.rgba.size();
    image_ = std::move(image);
    liveBytesTotal += image_.rgba.size();
    ++version_;
}

std::size_t Texture::liveBytes() {
    return liveBytesTotal;
}

std::size_t Texture::liveCount() {
    return liveTotal;
}

}  // namespace engine
