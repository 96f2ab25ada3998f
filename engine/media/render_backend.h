#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Texture;

// One corner of a drawn triangle: design coordinates, texture coordinates in [0, 1], colour
// (multiplied with the texture, alpha included).
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color4 color;
};

// Where the engine's drawing goes. The engine walks the graph in drawing order and hands over
// textured, coloured triangles in design coordinates; the backend maps the design area to its
// target (a window with bars, or a surface of the design size).
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void beginFrame(Color4 clear) = 0;
    // `texture` null draws plain colour. Indices address `vertices` three at a time.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    // Clips drawing to a rectangle in design coordinates; clips nest by intersection.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
