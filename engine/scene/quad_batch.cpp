/*
 * Sorts quads by texture: add() transforms the corners at once and files them under their texture,
 * and draw() sends each group to the backend in one call, then empties the batch, so quads must be
 * added again before the next draw.
 */
#include "engine/scene/quad_batch.h"

#include "engine/scene/draw_context.h"

namespace engine {

void QuadBatch::add(const Texture* texture, const Rect& local, const Rect& uv,
                    const Affine& transform, Color4 color) {
    if (color.a == 0) return;
    Group* group = nullptr;
    for (Group& g : groups_)
        if (g.texture == texture) group = &g;
    if (!group) group = &groups_.emplace_back(Group{texture, {}, {}});
    const int base = static_cast<int>(group->vertices.size());
    // Local y runs up but v runs down, so the bottom corners take the maxY of uv.
    group->vertices.push_back(
        {transform.apply({local.minX(), local.minY()}), {uv.minX(), uv.maxY()}, color});
    group->vertices.push_back(
        {transform.apply({local.maxX(), local.minY()}), {uv.maxX(), uv.maxY()}, color});
    group->vertices.push_back(
        {transform.apply({local.maxX(), local.maxY()}), {uv.maxX(), uv.minY()}, color});
    group->vertices.push_back(
        {transform.apply({local.minX(), local.maxY()}), {uv.minX(), uv.minY()}, color});
    // Two triangles share corners 0 and 2; a second quad has base 4 and yields 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) group->indices.push_back(base + i);
}

void QuadBatch::draw(DrawContext& ctx) {
    if (RenderBackend* backend = ctx.backend()) {
        for (const Group& g : groups_) {
            backend->drawTriangles(g.texture, g.vertices.data(),
                                   static_cast<int>(g.vertices.size()), g.indices.data(),
                                   static_cast<int>(g.indices.size()));
        }
    }
    // Cleared without a backend too, or undrawn quads would pile up.
    groups_.clear();
}

}  // namespace engine
