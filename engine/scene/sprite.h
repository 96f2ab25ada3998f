#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace engine {

// A picture on screen: a whole file or one frame of a sheet. Its content size is the picture's
// size; the anchor is its centre.
class Sprite : public Node {
  public:
    Sprite();
    // From a picture file (asset name).
    static Ref<Sprite> create(std::string_view fileName);
    // From a frame of a loaded sheet. An unknown frame gives a placeholder.
    static Ref<Sprite> createWithFrameName(std::string_view frameName);
    static Ref<Sprite> createWithTexture(Ref<Texture> texture);

    const char* typeName() const override { return "Sprite"; }

    void setTexture(Ref<Texture> texture);
    void setFrame(SpriteFrame* frame);
    void setFrameByName(std::string_view frameName);
    // Shows a whole picture file (asset name), as create(fileName) does.
    void setImageFile(std::string_view fileName);
    Texture* texture() const { return texture_.get(); }
    // The region of the texture shown, in texture coordinates.
    const Rect& uvRect() const { return uv_; }
    // The file or frame name the picture was asked for.
    const std::string& imageName() const { return imageName_; }
    bool isFrame() const { return fromFrame_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }

    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

  private:
    Ref<Texture> texture_;
    Rect uv_{0, 0, 1, 1};
    std::string imageName_;
    bool fromFrame_ = false;
    bool flippedX_ = false;
};

}  // namespace engine
