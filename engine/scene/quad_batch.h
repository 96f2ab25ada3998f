#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/media/render_backend.h"

namespace engine {

class DrawContext;
class Texture;

// Collects the quads of one node and hands them to the backend as one call per texture, so a
// label of many glyphs is a few draw calls rather than one per glyph.
class QuadBatch {
  public:
    // `local` in the node's space; `uv` in texture coordinates with v going down the picture.
    // A null texture draws plain colour.
    void add(const Texture* texture, const Rect& local, const Rect& uv, const Affine& transform,
             Color4 color);
    void draw(DrawContext& ctx);
    bool empty() const { return groups_.empty(); }

  private:
    struct Group {
        const Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Group> groups_;
};

}  // namespace engine
