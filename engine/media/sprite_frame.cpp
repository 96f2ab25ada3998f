#include "engine/media/sprite_frame.h"

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"
#include "engine/store/plist.h"

namespace engine {

Rect SpriteFrame::uvRect() const {
    float w = texture_ ? static_cast<float>(texture_->width()) : 1;
    float h = texture_ ? static_cast<float>(texture_->height()) : 1;
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {pixels_.minX() / w, pixels_.minY() / h, pixels_.size.width / w,
            pixels_.size.height / h};
}

int SpriteFrameCache::addSheet(std::string_view plistName, std::string_view imageName) {
    auto root = readPlist(plistName);
    if (!root) return 0;  // readPlist has said why, once for the name
    const PlistValue& frames = root->dict("frames");
    Ref<Texture> texture = textureCache().get(imageName);
    int added = 0, outside = 0;
    for (const std::string& name : frames.keys()) {
        const PlistValue& f = frames.dict(name);
        // Sums in 64 bits: a damaged sheet may hold any int.
        const long long x = f.integer("x", 0), y = f.integer("y", 0), w = f.integer("w", 0),
                        h = f.integer("h", 0);
        if (!texture->isPlaceholder() && (x < 0 || y < 0 || w <= 0 || h <= 0 ||
                                          x + w > texture->width() || y + h > texture->height())) {
            ++outside;  // drawn as an unknown frame
            continue;
        }
        Rect r(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
               static_cast<float>(h));
        frames_[name] = make<SpriteFrame>(name, texture, r);
        ++added;
    }
    if (outside > 0)
        log::warnOnce("frames", plistName,
                      std::string(plistName) + ": " + std::to_string(outside) +
                          " frames lie outside " + std::string(imageName) + " and are left out");
    return added;
}

SpriteFrame* SpriteFrameCache::find(std::string_view frameName) {
    if (auto it = frames_.find(std::string(frameName)); it != frames_.end())
        return it->second.get();
    log::warnOnce("frames", frameName,
                  "unknown sprite frame \"" + std::string(frameName) + "\", drawing a placeholder");
    return nullptr;
}

bool SpriteFrameCache::contains(std::string_view frameName) const {
    return frames_.count(std::string(frameName)) != 0;
}

void SpriteFrameCache::add(Ref<SpriteFrame> frame) {
    frames_[frame->name()] = frame;
}

void SpriteFrameCache::clear() {
    frames_.clear();
}

SpriteFrameCache& spriteFrameCache() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

}  // namespace engine
