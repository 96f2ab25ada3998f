#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

// Decoded RGBA pixels, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A picture in memory. The render backend attaches its own handle on first use; `version` grows
// whenever the pixels change so the backend knows to upload them again.
class Texture : public RefCounted {
  public:
    Texture(std::string name, Image image, bool placeholder = false);
    ~Texture() override;

    const std::string& name() const { return name_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const {
        return Size(static_cast<float>(image_.width), static_cast<float>(image_.height));
    }
    const Image& image() const { return image_; }
    void replaceImage(Image image);
    bool isPlaceholder() const { return placeholder_; }
    unsigned version() const { return version_; }
    // Bytes of its pixels in memory.
    std::size_t bytes() const { return image_.rgba.size(); }

    // Every texture alive together: pixels in bytes, and how many.
    static std::size_t liveBytes();
    static std::size_t liveCount();

    // Frees what the render backend made from the pixels (its upload, its copies in its own
    // layout); it makes them again when the texture is next drawn. Not while a frame is drawn.
    void releaseBackendCopies() {
        if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
    }

    // Owned by the render backend.
    void* backendHandle = nullptr;
    unsigned backendVersion = 0;
    std::function<void(void*)> releaseBackendHandle;

  private:
    std::string name_;
    Image image_;
    bool placeholder_;
    unsigned version_ = 1;
};

}  // namespace engine
