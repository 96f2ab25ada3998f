#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace engine {

class RenderBackend;

// A drawing target off screen, provided by the platform. Its backend maps design coordinates
// (0, 0) to (width, height) one to one onto the target's pixels.
class OffscreenTarget {
  public:
    virtual ~OffscreenTarget() = default;
    virtual RenderBackend& backend() = 0;
    // What was drawn between the backend's last beginFrame and endFrame, rows top-down.
    virtual Image pixels() const = 0;
};

using OffscreenTargetFactory = std::function<std::unique_ptr<OffscreenTarget>(int w, int h)>;
// Installed by the platform once it can draw; without one, render textures stay transparent.
void setOffscreenTargetFactory(OffscreenTargetFactory factory);
bool hasOffscreenTargetFactory();

// Nodes drawn into a picture of its own: begin, render any nodes, end; the result can be shown
// (the render texture draws it like a sprite, anchored at its centre) or saved as PNG.
// A node is drawn where it stands in the design area, which the picture covers from (0, 0).
class RenderTexture : public Node {
  public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;
    static Ref<RenderTexture> create(int width, int height) {
        return make<RenderTexture>(width, height);
    }
    const char* typeName() const override { return "RenderTexture"; }

    // Starts a picture cleared to `clear`. False when the platform offers no off-screen target.
    bool begin(Color4 clear = {0, 0, 0, 0});
    void render(Node& node);
    // Finishes the picture and takes its pixels into texture().
    void end();
    bool isDrawing() const { return drawing_; }

    Texture* texture() const { return texture_.get(); }
    // Writes the last finished picture as PNG; false when it cannot be written.
    bool saveToFile(const std::string& path) const;

    void draw(DrawContext& ctx, const Affine& transform) override;

  private:
    int width_;
    int height_;
    Ref<Texture> texture_;
    std::unique_ptr<OffscreenTarget> target_;
    bool drawing_ = false;
};

}  // namespace engine
