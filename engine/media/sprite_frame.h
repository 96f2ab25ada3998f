#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/core/ref.h"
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

// Frames of every sheet loaded so far, by frame name.
class SpriteFrameCache {
  public:
    // Reads a sheet description ("frames": name -> x, y, w, h) with its picture. Returns the
    // number of frames added; a missing or malformed sheet adds none and warns once.
    int addSheet(std::string_view plistName, std::string_view imageName);
    // Null with one warning per name when the frame is unknown.
    SpriteFrame* find(std::string_view frameName);
    bool contains(std::string_view frameName) const;
    void add(Ref<SpriteFrame> frame);
    void clear();

  private:
    std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
};

SpriteFrameCache& spriteFrameCache();

}  // namespace engine
