#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

// Memory for pixels, on a 64-byte boundary as renderers align their own: copies between a picture
// and the frame run at a fraction of their speed when the two are not aligned alike.
template <class T>
struct PixelAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), kAlignment));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};
using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

// Decoded RGBA pixels, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    PixelBytes rgba;
};

// The order of a pixel's four bytes in memory. Alpha is the fourth byte in both.
enum class PixelOrder : std::uint8_t {
    Rgba,  // the engine's own, as pictures are decoded and made
    Bgra,  // a renderer's (ARGB8888 on little-endian machines)
};

// A picture in memory, its pixels held once. The render backend attaches its own handle on first
// use; `version` grows whenever the pixels change so the backend knows to upload them again. A
// renderer that draws pixels in another order has them reordered in place rather than keeping a
// copy of its own: whoever reads them asks for the order it needs.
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
    // The pixels in the engine's order, put back in it first if a renderer holds them in its
    // own (valid until the pixels are next drawn or changed).
    const Image& image() const;
    void replaceImage(Image image);
    bool isPlaceholder() const { return placeholder_; }
    unsigned version() const { return version_; }
    // Bytes of its pixels in memory.
    std::size_t bytes() const { return image_.rgba.size(); }

    // The pixels as they are held now, in `pixelOrder()`: for readers of alpha alone, which is
    // the fourth byte in either order, and for writers who keep to the order.
    const Image& heldPixels() const { return image_; }
    PixelOrder pixelOrder() const { return order_; }
    // The pixels in `order`, reordered in place when they are held in the other one. The
    // pointer stays the same as long as the pixels are not replaced or resized.
    std::uint8_t* pixelsIn(PixelOrder order);
    // Written in place by their owner (a glyph atlas packing glyphs), in `pixelOrder()`;
    // `pixelsChanged()` afterwards tells the renderer and the counts.
    Image& editPixels();
    void pixelsChanged();

    // Every texture alive together: pixels in bytes, and how many.
    static std::size_t liveBytes();
    static std::size_t liveCount();

    // Frees what the render backend made from the pixels (its upload, its copies scaled, what
    // it still had to draw from them it draws first); it makes them again when the texture is
    // next drawn. Done too before the pixels change in memory: replaced, written, reordered.
    void releaseBackendCopies() const {
        if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
    }

    // Owned by the render backend.
    void* backendHandle = nullptr;
    unsigned backendVersion = 0;
    std::function<void(void*)> releaseBackendHandle;

  private:
    void reorder(PixelOrder order) const;

    std::string name_;
    // Reordered in place by const readers too: the picture stays the same.
    mutable Image image_;
    mutable PixelOrder order_ = PixelOrder::Rgba;
    std::size_t countedBytes_ = 0;  // as counted in liveBytes()
    bool placeholder_;
    unsigned version_ = 1;
};

}  // namespace engine
