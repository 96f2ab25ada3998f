#include "engine/media/texture.h"

namespace engine {

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), image_(std::move(image)), placeholder_(placeholder) {}

Texture::~Texture() {
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
}

void Texture::replaceImage(Image image) {
    image_ = std::move(image);
    ++version_;
}

}  // namespace engine
