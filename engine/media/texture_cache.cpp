/*
 * Loads pictures by asset name, whole or in parts, and keeps the whole ones as shared textures.
 * get() answers from the map or decodes the file, putting a placeholder in its place on failure;
 * the decoding functions ask the memory budget for room along the way. keep() is the one way into
 * the map, so that bytes_ stays the sum of the entries' bytes, and release() gives back pictures
 * that only the cache still holds.
 */
#include "engine/media/texture_cache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/asset_limits.h"
#include "engine/media/image_decoder.h"
#include "engine/store/files.h"

namespace engine {

Ref<Texture> TextureCache::makePlaceholder(const std::string& name, int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares of 8 pixels alternate between magenta and white: (0, 0) sums to 0 and is
            // magenta, (8, 0) sums to 1 and is white, (8, 8) sums to 2 and is magenta again.
            bool check = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = 255;
            p[1] = check ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return make<Texture>(name, std::move(img), true);
}

namespace {
// The picture's file and the decoder for it; null after one warning for the name when either
// is missing.
ImageDecoder* openPicture(const std::string& name,
                          std::optional<std::vector<unsigned char>>& bytes) {
    bytes = files().readAsset(name);
    if (!bytes) {
        log::warnOnce("texture", name, "missing picture \"" + name + "\", drawing a placeholder");
        return nullptr;
    }
    ImageDecoder* decoder = imageDecoder();
    // Keyed by a fixed text instead of the picture's name, so a missing decoder is not reported
    // anew for each picture.
    if (!decoder)
        log::warnOnce("texture", "<no decoder>",
                      "no image decoder installed, drawing placeholders");
    return decoder;
}

void warnUndecodable(const std::string& name) {
    log::warnOnce("texture", name,
                  "picture \"" + name + "\" does not decode, drawing a placeholder");
}
}  // namespace

std::optional<Image> decodePictureAsset(const std::string& name) {
    std::optional<std::vector<unsigned char>> bytes;
    ImageDecoder* decoder = openPicture(name, bytes);
    if (!decoder) return std::nullopt;
    // Room is made before the pixels are decoded where the file tells their size, so the
    // pictures that go and the one that comes are never held together.
    int width = 0, height = 0;
    // A declared size counts only when both sides are positive and within the limit, which keeps a
    // damaged header from asking for an absurd amount of room.
    const bool sized = decoder->declaredSize(*bytes, width, height) && width > 0 && height > 0 &&
                       width <= limits::kMostPictureSide && height <= limits::kMostPictureSide;
    // Starting from a std::size_t keeps the product out of int: 1024x1024 pixels ask for 4194304
    // bytes.
    if (sized) memoryBudget().makeRoomFor(std::size_t{4} * width * height);
    std::optional<Image> image = decoder->decode(*bytes);
    if (!image) {
        warnUndecodable(name);
        return std::nullopt;
    }
    // Without a usable declared size the need is known only now, from the decoded pixels.
    if (!sized) memoryBudget().makeRoomFor(image->rgba.size());
    return image;
}

// An empty result means the whole picture failed; an empty element means only that part did, which
// addSheet() leaves out while keeping the other frames.
std::optional<std::vector<std::optional<Image>>> decodePictureParts(
    const std::string& name, const std::vector<PixelRect>& parts, std::size_t partBytes) {
    std::optional<std::vector<unsigned char>> bytes;
    ImageDecoder* decoder = openPicture(name, bytes);
    if (!decoder) return std::nullopt;
    memoryBudget().makeRoomFor(partBytes);
    auto decoded = decoder->decodeParts(*bytes, parts);
    if (!decoded) warnUndecodable(name);
    return decoded;
}

Ref<Texture> TextureCache::get(std::string_view assetName) {
    std::string name(assetName);
    if (auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    Ref<Texture> texture;
    // Decoding may make the budget call release() and erase entries, so the map is not touched
    // again until keep(), after the decoding.
    if (auto image = decodePictureAsset(name)) texture = make<Texture>(name, std::move(*image));
    // The placeholder is kept under the name like a real picture, so the file is not read again
    // while the entry stays.
    if (!texture) texture = makePlaceholder(name);
    keep(name, texture);
    return texture;
}

void TextureCache::put(const std::string& name, Ref<Texture> texture) {
    keep(name, std::move(texture));
}

void TextureCache::keep(const std::string& name, Ref<Texture> texture) {
    Entry& entry = textures_[name];
    // The old entry's bytes leave the total before the new ones join it: replacing 100 bytes with
    // 40 lowers bytes_ by 60.
    bytes_ -= entry.bytes;
    entry.bytes = texture ? texture->bytes() : 0;
    entry.texture = std::move(texture);
    entry.lastUse = ++uses_;
    bytes_ += entry.bytes;
}

bool TextureCache::contains(std::string_view name) const {
    return textures_.count(std::string(name)) != 0;
}

bool TextureCache::holds(const Texture* texture) const {
    for (const auto& [name, entry] : textures_)
        if (entry.texture.get() == texture) return true;
    return false;
}

// Goes from the least recently used picture on and stops once enough is freed; the last one may
// take the sum past what was asked.
std::size_t TextureCache::release(std::size_t bytes) {
    // Only this cache's reference left: nothing shows the picture or keeps it.
    std::vector<std::pair<unsigned long long, std::string>> idle;
    for (const auto& [name, entry] : textures_)
        if (entry.texture && entry.texture->refCount() == 1) idle.emplace_back(entry.lastUse, name);
    // Pairs sort by last use first, the name deciding only between equal uses.
    std::sort(idle.begin(), idle.end());
    std::size_t released = 0;
    for (const auto& [lastUse, name] : idle) {
        if (released >= bytes) break;
        auto it = textures_.find(name);
        released += it->second.bytes;
        // Taken off before the erase, which destroys the entry and, with the last reference, the
        // texture.
        bytes_ -= it->second.bytes;
        textures_.erase(it);
    }
    return released;
}

void TextureCache::releaseIdleCopies() {
    for (auto& [name, entry] : textures_)
        if (entry.texture && entry.texture->refCount() == 1) entry.texture->releaseBackendCopies();
}

// Textures referenced elsewhere live on; they only stop being found and counted here.
void TextureCache::clear() {
    textures_.clear();
    bytes_ = 0;
}

TextureCache& textureCache() {
    // Never deleted, so its textures do not call back into a render backend during static
    // destruction at exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

}  // namespace engine
