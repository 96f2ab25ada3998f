#pragma once

#include "engine/media/image_decoder.h"

namespace platform {

struct ImageLibrary;

// Decodes PNG and JPEG into RGBA rows top-down (the plain PNGs itself, the others with
// SDL_image), and writes PNG files with SDL_image.
class SdlImageDecoder : public engine::ImageDecoder {
  public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    std::optional<engine::Image> decode(const std::vector<unsigned char>& bytes) override;
    bool declaredSize(const std::vector<unsigned char>& bytes, int& width, int& height) override;
    std::optional<std::vector<std::optional<engine::Image>>> decodeParts(
        const std::vector<unsigned char>& bytes,
        const std::vector<engine::PixelRect>& parts) override;
    bool writePng(const engine::Image& image, const std::string& path) override;

  private:
    // SDL_image, opened and started at the first picture that needs it; null when it cannot be.
    const ImageLibrary* library();

    bool asked_ = false;
    bool started_ = false;
    const ImageLibrary* library_ = nullptr;
};

}  // namespace platform
