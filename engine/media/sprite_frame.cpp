#include "engine/media/sprite_frame.h"

#include <unordered_set>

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
    std::size_t sheet = 0;
    while (sheet < sheets_.size() &&
           (sheets_[sheet].plist != plistName || sheets_[sheet].image != imageName))
        ++sheet;
    if (sheet == sheets_.size())
        sheets_.push_back({std::string(plistName), std::string(imageName)});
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
        sheetOf_[name] = sheet;
        ++added;
    }
    if (outside > 0)
        log::warnOnce("frames", plistName,
                      std::string(plistName) + ": " + std::to_string(outside) +
                          " frames lie outside " + std::string(imageName) + " and are left out");
    return added;
}

SpriteFrame* SpriteFrameCache::find(std::string_view frameName) {
    const std::string name(frameName);
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    if (auto it = sheetOf_.find(name); it != sheetOf_.end()) {
        const Sheet sheet = sheets_[it->second];  // a copy: addSheet may grow sheets_
        addSheet(sheet.plist, sheet.image);
        if (auto again = frames_.find(name); again != frames_.end()) return again->second.get();
    }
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
    sheets_.clear();
    sheetOf_.clear();
}

std::size_t SpriteFrameCache::release(std::size_t) {
    // References to each picture from the frames kept here; a picture with no other reference
    // but the picture cache's is shown by nothing. All are counted before any frame goes.
    std::unordered_map<const Texture*, int> fromFrames;
    for (const auto& [name, frame] : frames_)
        if (frame->texture()) ++fromFrames[frame->texture()];
    std::unordered_set<const Texture*> idle;
    for (const auto& [texture, count] : fromFrames)
        if (texture->refCount() == count + (textureCache().holds(texture) ? 1 : 0))
            idle.insert(texture);
    std::erase_if(frames_, [&](const auto& entry) {
        return sheetOf_.count(entry.first) != 0 && idle.count(entry.second->texture()) != 0;
    });
    return 0;
}

SpriteFrameCache& spriteFrameCache() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

}  // namespace engine
