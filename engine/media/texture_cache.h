#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/media/texture.h"

namespace engine {

// Pictures by asset name, decoded once. A picture that is missing or fails to decode gives a
// visible placeholder (magenta and white checks) and one warning for its name.
class TextureCache {
  public:
    Ref<Texture> get(std::string_view assetName);
    // Adds a texture made in memory under a name of its own.
    void put(const std::string& name, Ref<Texture> texture);
    bool contains(std::string_view name) const;
    void clear();

    static constexpr int kPlaceholderSize = 64;
    static Ref<Texture> makePlaceholder(const std::string& name, int width = kPlaceholderSize,
                                        int height = kPlaceholderSize);

  private:
    std::unordered_map<std::string, Ref<Texture>> textures_;
};

TextureCache& textureCache();

}  // namespace engine
