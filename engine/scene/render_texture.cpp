/*
 * Draws nodes into a texture through a target supplied by the platform. begin() makes the target
 * on first use and opens a frame, render() visits nodes into it, and end() closes the frame and
 * moves the pixels into texture_, which draw() and saveToFile() read. Outside a begin() and end()
 * pair, render() and end() do nothing.
 */
#include "engine/scene/render_texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/media/image_decoder.h"
#include "engine/media/render_backend.h"
#include "engine/scene/draw_context.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
OffscreenTargetFactory& factory() {
    static OffscreenTargetFactory current;
    return current;
}

Image transparentImage(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return image;
}
}  // namespace

void setOffscreenTargetFactory(OffscreenTargetFactory f) {
    factory() = std::move(f);
}

bool hasOffscreenTargetFactory() {
    return static_cast<bool>(factory());
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    texture_ = make<Texture>("<render texture>", transparentImage(width_, height_));
    contentSize_ = Size(static_cast<float>(width_), static_cast<float>(height_));
    anchor_ = {0.5f, 0.5f};
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::begin(Color4 clear) {
    // A second begin() keeps the open picture and ignores its clear colour.
    if (drawing_) return true;
    // The target is kept for later pictures; a failed attempt is repeated at the next begin().
    if (!target_ && factory()) target_ = factory()(width_, height_);
    if (!target_) {
        log::warnOnce("render", "<no offscreen>",
                      "no off-screen target on this platform; render textures stay empty");
        return false;
    }
    target_->backend().beginFrame(clear);
    drawing_ = true;
    return true;
}

void RenderTexture::render(Node& node) {
    if (!drawing_) return;
    DrawContext ctx(&target_->backend());
    // visit() takes the parent's transform, so a nested node lands where its ancestors place it.
    Affine parent = node.parent() ? node.parent()->nodeToWorldTransform() : Affine::identity();
    node.visit(ctx, parent);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    target_->backend().endFrame();
    Image image = target_->pixels();
    // A picture of another size is dropped and the texture keeps its former content.
    if (image.width == width_ && image.height == height_) texture_->replaceImage(std::move(image));
}

bool RenderTexture::saveToFile(const std::string& path) const {
    ImageDecoder* codec = imageDecoder();
    if (!codec) {
        log::warn("render", "no image codec installed; cannot write " + path);
        return false;
    }
    return codec->writePng(texture_->image(), path);
}

void RenderTexture::draw(DrawContext& ctx, const Affine& transform) {
    Color3 c = displayedColor();
    ctx.texturedQuad(texture_.get(), Rect(0, 0, contentSize_.width, contentSize_.height),
                     Rect(0, 0, 1, 1), transform, {c.r, c.g, c.b, displayedOpacity()});
}

}  // namespace engine
