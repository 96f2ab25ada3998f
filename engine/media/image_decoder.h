#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/texture.h"

namespace engine {

// Turns file bytes into pixels and pixels into PNG files; the platform supplies it.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    virtual std::optional<Image> decode(const std::vector<unsigned char>& bytes) = 0;
    // The size the file's header declares, read without decoding; false where it cannot tell.
    virtual bool declaredSize(const std::vector<unsigned char>&, int&, int&) { return false; }
    virtual bool writePng(const Image& image, const std::string& path) = 0;
};

void setImageDecoder(std::unique_ptr<ImageDecoder> decoder);
ImageDecoder* imageDecoder();

}  // namespace engine
