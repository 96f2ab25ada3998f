#include "engine/media/image_decoder.h"

namespace engine {

namespace {
std::unique_ptr<ImageDecoder>& current() {
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}
}  // namespace

void setImageDecoder(std::unique_ptr<ImageDecoder> decoder) {
    current() = std::move(decoder);
}
ImageDecoder* imageDecoder() {
    return current().get();
}

}  // namespace engine
