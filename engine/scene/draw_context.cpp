/*
 * Turns rectangles in a node's space into triangles and clip areas for the render backend. Without
 * a backend, drawing and clipping do nothing.
 */
#include "engine/scene/draw_context.h"

#include "engine/media/render_backend.h"

namespace engine {

void DrawContext::texturedQuad(const Texture* texture, const Rect& local, const Rect& uv,
                               const Affine& transform, Color4 color) {
    if (!backend_ || color.a == 0) return;
    // Corners run counterclockwise from the lower left in local space. Local y goes up while v
    // goes down the picture, so the lower corners take the larger v.
    Vertex v[4] = {
        {transform.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color},
        {transform.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color},
        {transform.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color},
        {transform.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color},
    };
    // The two triangles share the diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    backend_->drawTriangles(texture, v, 4, indices, 6);
}

void DrawContext::fillRect(const Rect& local, const Affine& transform, Color4 color) {
    texturedQuad(nullptr, local, Rect(0, 0, 1, 1), transform, color);
}

void DrawContext::pushClip(const Rect& local, const Affine& transform) {
    if (backend_) backend_->pushClip(transform.applyToRect(local));
}

void DrawContext::popClip() {
    if (backend_) backend_->popClip();
}

}  // namespace engine
