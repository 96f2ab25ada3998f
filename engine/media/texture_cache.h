#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/media/image_decoder.h"
#include "engine/media/memory_budget.h"
#include "engine/media/texture.h"

namespace engine {

// Pictures by asset name, decoded once while they are kept. A picture that is missing or fails
// to decode gives a visible placeholder (magenta and white checks) and one warning for its name.
// Under the memory budget, a picture nobody else holds may be let go of, least recently asked
// for first, and is decoded again when next asked for.
class TextureCache : public BudgetedCache {
  public:
    Ref<Texture> get(std::string_view assetName);
    // Adds a texture made in memory under a name of its own.
    void put(const std::string& name, Ref<Texture> texture);
    bool contains(std::string_view name) const;
    // Whether this very texture is the one kept under its name.
    bool holds(const Texture* texture) const;
    void clear();

    std::size_t heldBytes() const override { return bytes_; }
    std::size_t release(std::size_t bytes) override;
    void releaseIdleCopies() override;

    static constexpr int kPlaceholderSize = 64;
    static Ref<Texture> makePlaceholder(const std::string& name, int width = kPlaceholderSize,
                                        int height = kPlaceholderSize);

  private:
    struct Entry {
        Ref<Texture> texture;
        std::size_t bytes = 0;           // as counted in bytes_
        unsigned long long lastUse = 0;  // of `uses_`
    };
    void keep(const std::string& name, Ref<Texture> texture);

    std::unordered_map<std::string, Entry> textures_;
    std::size_t bytes_ = 0;
    unsigned long long uses_ = 0;
};

TextureCache& textureCache();

// Reads and decodes a picture asset, room made for it under the memory budget first; nothing,
// after one warning for the name, when it is missing or does not decode.
std::optional<Image> decodePictureAsset(const std::string& name);
// The same for parts of a picture (see ImageDecoder::decodeParts) of `partBytes` together.
std::optional<std::vector<std::optional<Image>>> decodePictureParts(
    const std::string& name, const std::vector<PixelRect>& parts, std::size_t partBytes);

}  // namespace engine
