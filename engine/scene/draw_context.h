#pragma once

#include "engine/core/math.h"

namespace engine {

class RenderBackend;
class Texture;

// What a node draws with: the backend plus helpers that turn local rectangles into triangles.
class DrawContext {
  public:
    explicit DrawContext(RenderBackend* backend) : backend_(backend) {}
    RenderBackend* backend() const { return backend_; }

    // A textured quad: `local` in the node's space, `uv` the part of the texture in [0, 1]
    // with v going down the picture.
    void texturedQuad(const Texture* texture, const Rect& local, const Rect& uv,
                      const Affine& transform, Color4 color);
    void fillRect(const Rect& local, const Affine& transform, Color4 color);
    // Clip in the node's space (converted to a design-space rectangle).
    void pushClip(const Rect& local, const Affine& transform);
    void popClip();

  private:
    RenderBackend* backend_;
};

}  // namespace engine
