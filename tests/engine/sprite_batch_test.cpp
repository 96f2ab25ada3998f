/*
 * Checks that a SpriteBatch draws its children by z-order, all from the batch's one texture, and
 * describes itself with its type and image name. The test cuts three frames from that texture,
 * adds a sprite for each in reverse order, and visits the batch directly with a backend that logs
 * the draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/media/render_backend.h"
#include "engine/media/sprite_frame.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch.h"

using namespace engine;

namespace {

// Keeps the texture and the first corner of every textured draw.
class DrawLog : public RenderBackend {
  public:
    // The texture is a plain pointer, kept for comparing identity and not owned.
    struct Draw {
        const Texture* texture;
        Vec2 corner;
    };
    void beginFrame(Color4) override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, int, const int*,
                       int) override {
        draws.push_back({texture, vertices[0].position});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::vector<Draw> draws;
};

TEST(SpriteBatch, DrawsOnlyItsSpritesInOrderFromItsOnePicture) {
    // The director is shared, so it is reset first as well: a failed ASSERT returns early and
    // skips the reset at the end.
    Director::get().reset();
    auto batch = SpriteBatch::create("batch_test.png", 50);
    ASSERT_NE(batch->texture(), nullptr);
    EXPECT_EQ(batch->capacity(), 50u);
    for (int i = 0; i < 3; ++i) {
        // The frames are 8 x 8 cells side by side, at x = 0, 8 and 16.
        spriteFrameCache().add(make<SpriteFrame>("batch_cell" + std::to_string(i) + ".png",
                                                 Ref<Texture>(batch->texture()),
                                                 Rect(8.f * i, 0, 8, 8)));
    }
    batch->setPosition(100, 100);
    for (int i = 2; i >= 0; --i) {
        auto cell = Sprite::createWithFrameName("batch_cell" + std::to_string(i) + ".png");
        cell->setPosition(20.f * i + 4, 4);
        batch->addChild(cell, i);  // added back to front, drawn by z-order
    }

    DrawLog backend;
    DrawContext ctx(&backend);
    batch->visit(ctx, Affine::identity());
    ASSERT_EQ(backend.draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(backend.draws[i].texture, batch->texture());
        // A cell centred at (20 * i + 4, 4) has its corner 4 lower on each axis, at (20 * i, 0);
        // the batch's position adds 100 to both. For i = 2 that is (140, 100).
        EXPECT_EQ(backend.draws[i].corner, Vec2(100 + 20.f * i, 100)) << i;
    }

    JsonWriter out;
    batch->describe(out);
    EXPECT_NE(out.str().find("\"type\":\"SpriteBatch\""), std::string::npos);
    EXPECT_NE(out.str().find("\"image\":\"batch_test.png\""), std::string::npos);
    Director::get().reset();
}

}  // namespace
