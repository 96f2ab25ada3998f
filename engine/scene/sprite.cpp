/*
 * Shows a texture, or a region of one, as a single quad tinted by the displayed colour and
 * opacity. The setters for file, frame and texture replace the texture, its region and the content
 * size together, so the three stay in step for draw().
 */
#include "engine/scene/sprite.h"

#include "engine/core/json.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/draw_context.h"

namespace engine {

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

Ref<Sprite> Sprite::create(std::string_view fileName) {
    auto s = make<Sprite>();
    s->setTexture(textureCache().get(fileName));
    s->imageName_ = std::string(fileName);
    return s;
}

Ref<Sprite> Sprite::createWithFrameName(std::string_view frameName) {
    auto s = make<Sprite>();
    s->setFrameByName(frameName);
    return s;
}

Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
    auto s = make<Sprite>();
    // The name is read before the texture is moved away.
    if (texture) s->imageName_ = texture->name();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(Ref<Texture> texture) {
    texture_ = std::move(texture);
    // Drops a region left over from a frame. imageName_ is left alone, so callers set it
    // themselves.
    uv_ = {0, 0, 1, 1};
    fromFrame_ = false;
    setContentSize(texture_ ? texture_->size() : Size());
}

void Sprite::setFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->texture();
    uv_ = frame->uvRect();
    fromFrame_ = true;
    imageName_ = frame->name();
    setContentSize(frame->size());
}

void Sprite::setFrameByName(std::string_view frameName) {
    if (SpriteFrame* frame = spriteFrameCache().find(frameName)) {
        setFrame(frame);
        return;
    }
    std::string name(frameName);
    setTexture(TextureCache::makePlaceholder(name));
    imageName_ = name;
    // setTexture() resets this flag, so it is set afterwards and a placeholder still reports as a
    // frame.
    fromFrame_ = true;
}

void Sprite::setImageFile(std::string_view fileName) {
    setTexture(textureCache().get(fileName));
    imageName_ = std::string(fileName);
}

void Sprite::draw(DrawContext& ctx, const Affine& transform) {
    if (!texture_) return;
    Color3 c = displayedColor();
    Rect uv = uv_;
    // A negative width mirrors the region: x 0.25 with width 0.5 becomes x 0.75 with width -0.5,
    // read from right to left.
    if (flippedX_) uv = Rect(uv.maxX(), uv.minY(), -uv.size.width, uv.size.height);
    ctx.texturedQuad(texture_.get(), Rect(0, 0, contentSize_.width, contentSize_.height), uv,
                     transform, {c.r, c.g, c.b, displayedOpacity()});
}

void Sprite::describeExtra(JsonWriter& out) const {
    out.field("image", imageName_);
    out.field("frame", fromFrame_);
}

}  // namespace engine
