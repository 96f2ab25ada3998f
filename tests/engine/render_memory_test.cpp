// A picture's pixels are held once: the software renderer draws from the picture's own pixels,
// put in its order in place, and whoever reads them afterwards gets them in the engine's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/media/font.h"
#include "engine/media/glyph_atlas.h"
#include "engine/scene/sprite.h"
#include "platform/core/sdl_render_backend.h"
#include "render_test_support.h"

using namespace render_test;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST(RenderMemory, APictureDrawnIsHeldOnceAndReadsBackInTheEnginesOrder) {
    engine::Ref<engine::Texture> picture = solidTexture("held once", 256, 128, kRed, kBlue);
    const std::uint8_t* pixels = picture->heldPixels().rgba.data();
    engine::Sprite* flipped = nullptr;
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto straight = engine::Sprite::createWithTexture(picture);
        straight->setPosition(360, 900);
        scene.addChild(straight);
        auto mirrored = engine::Sprite::createWithTexture(picture);
        mirrored->setPosition(360, 400);
        mirrored->setVisible(false);
        scene.addChild(mirrored);
        flipped = mirrored.get();
    });
    platform::SdlRenderBackend& backend = run.platform().renderBackend();

    // Drawn straight into the frame: from the picture's own pixels, nothing held beside them.
    for (int frame = 0; frame < 2; ++frame) {
        const engine::Image shown = run.capture();
        EXPECT_TRUE(near(designPixel(shown, {260, 900}), kRed))
            << str(designPixel(shown, {260, 900}));
        EXPECT_TRUE(near(designPixel(shown, {460, 900}), kBlue));
        EXPECT_EQ(picture->heldPixels().rgba.data(), pixels) << "the same pixels, not a copy";
        EXPECT_EQ(backend.heldBytes().pixels, 0u);
        EXPECT_EQ(backend.heldBytes().uploads, 0u);
        // Read between frames, they are the engine's order again.
        EXPECT_TRUE(near(pixelAt(picture->image(), 10, 10), kRed)) << "frame " << frame;
        EXPECT_TRUE(near(pixelAt(picture->image(), 200, 10), kBlue));
    }

    // Flipped, SDL's own copy draws it from an upload: the software renderer's one picture of
    // its own, made from the same pixels.
    flipped->setFlippedX(true);
    flipped->setVisible(true);
    const engine::Image shown = run.capture();
    EXPECT_TRUE(near(designPixel(shown, {260, 400}), kBlue));
    EXPECT_TRUE(near(designPixel(shown, {460, 400}), kRed));
    EXPECT_TRUE(near(designPixel(shown, {260, 900}), kRed));
    EXPECT_EQ(backend.heldBytes().uploads, picture->bytes());
    EXPECT_EQ(backend.heldBytes().pixels, 0u);
    EXPECT_EQ(picture->heldPixels().rgba.data(), pixels);

    // Drawn straight again, the upload goes after a while and comes back when it is needed.
    flipped->setFlippedX(false);
    for (int frame = 0; frame < 200; ++frame) run.capture();
    EXPECT_EQ(backend.heldBytes().uploads, 0u);
    flipped->setFlippedX(true);
    EXPECT_TRUE(near(designPixel(run.capture(), {260, 400}), kBlue));
}

// Glyphs as solid squares of one colour, so the order their pixels are held in shows.
class ColouredFont : public engine::Font {
  public:
    std::string name() const override { return "coloured"; }
    float pixelSize() const override { return 10; }
    float ascent() const override { return 10; }
    float descent() const override { return 0; }
    float lineHeight() const override { return 12; }
    float advance(char32_t) const override { return 11; }
    std::optional<engine::GlyphBitmap> rasterize(char32_t codePoint) const override {
        engine::GlyphBitmap glyph;
        glyph.image.width = glyph.image.height = 10;
        for (int i = 0; i < 100; ++i) {
            const bool red = codePoint == U'r';
            glyph.image.rgba.insert(glyph.image.rgba.end(),
                                    {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                     static_cast<std::uint8_t>(red ? 0 : 255), 255});
        }
        glyph.top = 10;
        return glyph;
    }
};

TEST(RenderMemory, AnAtlasPageIsHeldOnceAndTakesNewGlyphsInTheOrderItIsHeldIn) {
    auto font = engine::make<ColouredFont>();
    engine::GlyphAtlas& atlas = font->glyphAtlas();
    const engine::AtlasGlyph red = atlas.glyph(U'r');
    engine::Texture* page = atlas.page(red.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(atlas.bytes(), page->bytes()) << "the page's pixels are its texture's";

    // A renderer draws the page in its own order; a glyph packed after that keeps its colour.
    page->pixelsIn(engine::PixelOrder::Bgra);
    const engine::AtlasGlyph blue = atlas.glyph(U'b');
    ASSERT_EQ(blue.page, red.page);
    page = atlas.page(blue.page);
    EXPECT_EQ(atlas.bytes(), page->bytes());
    const engine::Image& rgba = page->image();
    EXPECT_TRUE(near(pixelAt(rgba, static_cast<int>(red.pixels.minX()) + 5,
                             static_cast<int>(red.pixels.minY()) + 5),
                     kRed));
    EXPECT_TRUE(near(pixelAt(rgba, static_cast<int>(blue.pixels.minX()) + 5,
                             static_cast<int>(blue.pixels.minY()) + 5),
                     kBlue))
        << str(pixelAt(rgba, static_cast<int>(blue.pixels.minX()) + 5,
                       static_cast<int>(blue.pixels.minY()) + 5));
}

}  // namespace
