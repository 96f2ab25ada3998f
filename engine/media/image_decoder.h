#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/texture.h"

namespace engine {

// A rectangle of a picture in pixels, rows counted down from the top.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Turns file bytes into pixels and pixels into PNG files; the platform supplies it.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    virtual std::optional<Image> decode(const std::vector<unsigned char>& bytes) = 0;
    // The size the file's header declares, read without decoding; false where it cannot tell.
    virtual bool declaredSize(const std::vector<unsigned char>&, int&, int&) { return false; }
    virtual bool writePng(const Image& image, const std::string& path) = 0;
    // Only the parts of a picture asked for, as cutParts gives them; nothing at all when the
    // file does not decode. This one decodes the whole picture and cuts it; a decoder that
    // reads rows one by one keeps only the parts, never the whole picture.
    virtual std::optional<std::vector<std::optional<Image>>> decodeParts(
        const std::vector<unsigned char>& bytes, const std::vector<PixelRect>& parts);
};

// Parts of a picture, each a picture of its own; nothing for a part that does not lie wholly
// inside it.
std::vector<std::optional<Image>> cutParts(const Image& whole, const std::vector<PixelRect>& parts);
// Whether a part lies wholly inside a picture of that size.
bool partInside(const PixelRect& part, int width, int height);

void setImageDecoder(std::unique_ptr<ImageDecoder> decoder);
ImageDecoder* imageDecoder();

}  // namespace engine
