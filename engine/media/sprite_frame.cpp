/*
 * Cuts the pictures of plist-described sheets into one texture per frame and hands the frames out
 * by name. addSheet() reads and cuts a sheet; find() looks in frames_ first and, for a name whose
 * sheet was let go of, follows sheetOf_ to that sheet and loads it again. release() drops sheets
 * whose frames nothing else holds but keeps their sheets_ and sheetOf_ entries, so this way back
 * stays open. Indexes into sheets_ stay valid because entries are only appended until clear()
 * empties everything together.
 */
#include "engine/media/sprite_frame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/asset_limits.h"
#include "engine/media/image_decoder.h"
#include "engine/media/texture_cache.h"
#include "engine/store/plist.h"

namespace engine {

// Divides by the size of the frame's own texture: 32x16 pixels at (16, 8) in a 64x32 texture give
// {0.25, 0.25, 0.5, 0.5}. A texture without width or height gives the whole range instead of a
// division by zero.
Rect SpriteFrame::uvRect() const {
    float w = texture_ ? static_cast<float>(texture_->width()) : 1;
    float h = texture_ ? static_cast<float>(texture_->height()) : 1;
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {pixels_.minX() / w, pixels_.minY() / h, pixels_.size.width / w,
            pixels_.size.height / h};
}

// The plist and picture names together identify a sheet, so one plist with two pictures makes two
// entries. An unknown pair is appended unloaded.
std::size_t SpriteFrameCache::sheetIndex(std::string_view plistName, std::string_view imageName) {
    std::size_t sheet = 0;
    while (sheet < sheets_.size() &&
           (sheets_[sheet].plist != plistName || sheets_[sheet].image != imageName))
        ++sheet;
    if (sheet == sheets_.size())
        sheets_.push_back({std::string(plistName), std::string(imageName)});
    return sheet;
}

int SpriteFrameCache::addSheet(std::string_view plistName, std::string_view imageName) {
    const std::size_t sheet = sheetIndex(plistName, imageName);
    sheets_[sheet].lastUse = ++uses_;
    if (sheets_[sheet].loaded) return sheets_[sheet].frames;
    auto root = readPlist(plistName);
    // The entry stays unloaded here, so a later call tries the plist again.
    if (!root) return 0;  // readPlist has said why, once for the name
    const PlistValue& frames = root->dict("frames");
    struct Wanted {
        std::string name;
        PixelRect rect;
    };
    std::vector<Wanted> wanted;
    // Runs parallel to wanted: the picture decoded for rects[i] belongs to wanted[i], so the two
    // must be filled together.
    std::vector<PixelRect> rects;
    std::size_t partBytes = 0;
    int outside = 0;
    for (const std::string& name : frames.keys()) {
        const PlistValue& f = frames.dict(name);
        // In 64 bits: a damaged sheet may hold any int.
        const long long x = f.integer("x", 0), y = f.integer("y", 0), w = f.integer("w", 0),
                        h = f.integer("h", 0);
        // The picture's real size is not known yet, so this checks only against the largest side
        // allowed. A frame beyond the real picture shows up below as an empty part.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > limits::kMostPictureSide ||
            y + h > limits::kMostPictureSide) {
            ++outside;
            continue;
        }
        const PixelRect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                             static_cast<int>(h)};
        wanted.push_back({name, rect});
        rects.push_back(rect);
        // Four bytes a pixel: a 64x32 frame adds 8192.
        partBytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    }
    const std::string image(imageName);
    std::vector<std::optional<Image>> parts;
    Ref<Texture> placeholder;
    // Decoding first asks the memory budget for room. This sheet is still marked unloaded then, so
    // release() passes it over.
    if (auto decoded = decodePictureParts(image, rects, partBytes)) {
        parts = std::move(*decoded);
    } else {
        // A sheet whose picture is missing or does not decode shows it in every frame.
        placeholder = TextureCache::makePlaceholder(image);
    }
    Sheet& entry = sheets_[sheet];
    int added = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Ref<Texture> texture = placeholder;
        Rect rect(0, 0, static_cast<float>(wanted[i].rect.w), static_cast<float>(wanted[i].rect.h));
        if (!placeholder) {
            if (!parts[i]) {
                ++outside;  // drawn as an unknown frame
                continue;
            }
            texture = make<Texture>(image + ":" + wanted[i].name, std::move(*parts[i]));
            // Only cut pictures are counted; a shared placeholder adds nothing to the sheet's
            // bytes.
            entry.bytes += texture->bytes();
        } else {
            // The frame takes the placeholder's size, not the size the plist gave, so the whole
            // placeholder is shown.
            rect = Rect(0, 0, static_cast<float>(placeholder->width()),
                        static_cast<float>(placeholder->height()));
        }
        frames_[wanted[i].name] = make<SpriteFrame>(wanted[i].name, texture, rect);
        sheetOf_[wanted[i].name] = sheet;
        ++added;
    }
    if (outside > 0)
        log::warnOnce("frames", plistName,
                      std::string(plistName) + ": " + std::to_string(outside) +
                          " frames lie outside " + image + " and are left out");
    // Set for a placeholder sheet too, so a picture that failed is not tried again while the sheet
    // stays loaded.
    entry.loaded = true;
    entry.frames = added;
    bytes_ += entry.bytes;
    return added;
}

// The pointer is borrowed: release() may free a frame that only the cache holds, so a caller that
// keeps one needs a Ref of its own.
SpriteFrame* SpriteFrameCache::find(std::string_view frameName) {
    const std::string name(frameName);
    if (auto it = frames_.find(name); it != frames_.end()) {
        // Frames put in by add() under a name no sheet gave have no entry here and no use to
        // record.
        if (auto sheet = sheetOf_.find(name); sheet != sheetOf_.end())
            sheets_[sheet->second].lastUse = ++uses_;
        return it->second.get();
    }
    if (auto it = sheetOf_.find(name); it != sheetOf_.end()) {
        const Sheet sheet = sheets_[it->second];  // a copy: addSheet may grow sheets_
        addSheet(sheet.plist, sheet.image);
        // Looked up again because the plist or picture read this time may no longer give the
        // frame.
        if (auto again = frames_.find(name); again != frames_.end()) return again->second.get();
    }
    log::warnOnce("frames", frameName,
                  "unknown sprite frame \"" + std::string(frameName) + "\", drawing a placeholder");
    return nullptr;
}

// Tells only of frames held now: a name whose sheet was let go of gives false until the sheet is
// read again.
bool SpriteFrameCache::contains(std::string_view frameName) const {
    return frames_.count(std::string(frameName)) != 0;
}

// The frame must not be null. It is not counted in bytes_, and under a name no sheet gave,
// release() never drops it.
void SpriteFrameCache::add(Ref<SpriteFrame> frame) {
    frames_[frame->name()] = frame;
}

void SpriteFrameCache::clear() {
    frames_.clear();
    sheets_.clear();
    sheetOf_.clear();
    bytes_ = 0;
}

bool SpriteFrameCache::isIdle(std::size_t sheet) const {
    // A frame picture held by anything but its frame is shown (sprites keep the picture).
    for (const auto& [name, frame] : frames_) {
        auto it = sheetOf_.find(name);
        if (it == sheetOf_.end() || it->second != sheet) continue;
        // One reference to the frame is the map's and one to the texture is the frame's; more
        // means a holder outside.
        if (frame->refCount() > 1 || (frame->texture() && frame->texture()->refCount() > 1))
            return false;
    }
    return true;
}

// Forgets the frames but not where they came from: find() needs the sheetOf_ entries to load the
// sheet again.
void SpriteFrameCache::unload(std::size_t sheet) {
    std::erase_if(frames_, [&](const auto& entry) {
        auto it = sheetOf_.find(entry.first);
        return it != sheetOf_.end() && it->second == sheet;
    });
    bytes_ -= sheets_[sheet].bytes;
    sheets_[sheet].bytes = 0;
    sheets_[sheet].loaded = false;
}

// Lets go of whole sheets, oldest use first, until enough is freed, so it may free more than
// asked: for 100 bytes, idle sheets of 80 and 60 both go and 140 is returned.
std::size_t SpriteFrameCache::release(std::size_t bytes) {
    std::vector<std::pair<unsigned long long, std::size_t>> idle;
    for (std::size_t sheet = 0; sheet < sheets_.size(); ++sheet)
        if (sheets_[sheet].loaded && isIdle(sheet))
            idle.emplace_back(sheets_[sheet].lastUse, sheet);
    std::sort(idle.begin(), idle.end());
    std::size_t released = 0;
    for (const auto& [lastUse, sheet] : idle) {
        if (released >= bytes) break;
        released += sheets_[sheet].bytes;
        unload(sheet);
    }
    return released;
}

// The frames and their pixels stay; only what the render backend made from them is freed.
void SpriteFrameCache::releaseIdleCopies() {
    for (std::size_t sheet = 0; sheet < sheets_.size(); ++sheet) {
        if (!sheets_[sheet].loaded || !isIdle(sheet)) continue;
        for (const auto& [name, frame] : frames_) {
            auto it = sheetOf_.find(name);
            if (it != sheetOf_.end() && it->second == sheet && frame->texture())
                frame->texture()->releaseBackendCopies();
        }
    }
}

SpriteFrameCache& spriteFrameCache() {
    // Never deleted, so the frames it holds are not destroyed during static destruction at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

}  // namespace engine
