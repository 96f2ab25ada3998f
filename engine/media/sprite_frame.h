#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/media/memory_budget.h"
#include "engine/media/texture.h"

namespace engine {

// A named rectangle of a sheet's picture (pixels, y down from the top left).
class SpriteFrame : public RefCounted {
  public:
    SpriteFrame(std::string name, Ref<Texture> texture, Rect pixels)
        : name_(std::move(name)), texture_(std::move(texture)), pixels_(pixels) {}
    const std::string& name() const { return name_; }
    Texture* texture() const { return texture_.get(); }
    const Rect& pixelRect() const { return pixels_; }
    Size size() const { return pixels_.size; }
    // The rectangle as texture coordinates in [0, 1].
    Rect uvRect() const;

  private:
    std::string name_;
    Ref<Texture> texture_;
    Rect pixels_;
};

// Frames of every sheet loaded so far, by frame name. A sheet's picture is cut at load into
// pictures of its frames and let go of, so only the frames' pixels are held, not the sheet's
// gaps. Under the memory budget a sheet none of whose frames anything shows is let go of, the
// least recently asked for first, and read again when one of its frames is next asked for.
class SpriteFrameCache : public BudgetedCache {
  public:
    // Reads a sheet description ("frames": name -> x, y, w, h) with its picture. Returns the
    // number of frames it gives; a missing or malformed sheet gives none and warns once. A
    // sheet already loaded is not read again.
    int addSheet(std::string_view plistName, std::string_view imageName);
    // Null with one warning per name when the frame is unknown.
    SpriteFrame* find(std::string_view frameName);
    bool contains(std::string_view frameName) const;
    void add(Ref<SpriteFrame> frame);
    void clear();

    // The pixels of the frames cut from the sheets loaded.
    std::size_t heldBytes() const override { return bytes_; }
    std::size_t release(std::size_t bytes) override;
    void releaseIdleCopies() override;

  private:
    struct Sheet {
        std::string plist;
        std::string image;
        bool loaded = false;
        std::size_t bytes = 0;  // of its frames' pictures, while loaded
        int frames = 0;
        unsigned long long lastUse = 0;
    };
    std::size_t sheetIndex(std::string_view plistName, std::string_view imageName);
    // Whether nothing but this cache holds any of the sheet's frame pictures.
    bool isIdle(std::size_t sheet) const;
    void unload(std::size_t sheet);

    std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
    std::vector<Sheet> sheets_;
    // Every frame a sheet gave, loaded or let go of: index into sheets_.
    std::unordered_map<std::string, std::size_t> sheetOf_;
    std::size_t bytes_ = 0;
    unsigned long long uses_ = 0;
};

SpriteFrameCache& spriteFrameCache();

}  // namespace engine
