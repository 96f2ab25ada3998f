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

// Frames of every sheet loaded so far, by frame name. Under the memory budget the frames of a
// sheet whose picture nothing shows are let go of, so that the picture cache can let go of the
// picture; the sheet is read again when one of its frames is next asked for.
class SpriteFrameCache : public BudgetedCache {
  public:
    // Reads a sheet description ("frames": name -> x, y, w, h) with its picture. Returns the
    // number of frames added; a missing or malformed sheet adds none and warns once.
    int addSheet(std::string_view plistName, std::string_view imageName);
    // Null with one warning per name when the frame is unknown.
    SpriteFrame* find(std::string_view frameName);
    bool contains(std::string_view frameName) const;
    void add(Ref<SpriteFrame> frame);
    void clear();

    // The pictures are counted by the picture cache.
    std::size_t heldBytes() const override { return 0; }
    // Lets go of the frames of every sheet whose picture nothing but its frames and the picture
    // cache holds.
    std::size_t release(std::size_t bytes) override;

  private:
    struct Sheet {
        std::string plist;
        std::string image;
    };
    std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
    std::vector<Sheet> sheets_;
    // Every frame a sheet gave, loaded or let go of: index into sheets_.
    std::unordered_map<std::string, std::size_t> sheetOf_;
};

SpriteFrameCache& spriteFrameCache();

}  // namespace engine
