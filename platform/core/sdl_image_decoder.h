#pragma once

#include "engine/media/image_decoder.h"

namespace platform {

// Decodes PNG and JPEG with SDL_image into RGBA rows top-down, and writes PNG files.
class SdlImageDecoder : public engine::ImageDecoder {
  public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    std::optional<engine::Image> decode(const std::vector<unsigned char>& bytes) override;
    bool declaredSize(const std::vector<unsigned char>& bytes, int& width, int& height) override;
    bool writePng(const engine::Image& image, const std::string& path) override;

  private:
    bool started_ = false;
};

}  // namespace platform
