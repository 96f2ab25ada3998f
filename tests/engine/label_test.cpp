#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "engine/media/fixed_metrics_font.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/text_layout.h"
#include "engine/media/utf8.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/label.h"
#include "engine/scene/text_drawing.h"
#include "text_test_support.h"

using engine::Affine;
using engine::DrawContext;
using engine::HorizontalAlign;
using engine::Label;
using engine::Rect;
using engine::Size;
using engine::VerticalAlign;
using text_test::RecordingBackend;
using text_test::TextAssets;

namespace {

// No font table in these assets, so every label gets the fixed-metrics font: an em of 10 makes
// CJK characters 10 wide and lines 12 tall.
class LabelTest : public ::testing::Test {
  protected:
    TextAssets assets_;
};

TEST_F(LabelTest, WithoutABoxTheLabelIsAsLargeAsItsText) {
    auto label = Label::create("春眠不觉晓\n处处", "Arial", 10);
    EXPECT_EQ(label->contentSize(), Size(50, 24));
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    label->setString("春眠");
    EXPECT_EQ(label->contentSize(), Size(20, 12));
    label->setFontSize(20);
    EXPECT_EQ(label->contentSize(), Size(40, 24));
}

TEST_F(LabelTest, ABoxWithoutHeightTakesTheTextHeightAndGrowsWithIt) {
    auto label = Label::create("春眠不觉晓", "Arial", 10, Size(30, 0), HorizontalAlign::Left,
                               VerticalAlign::Top);
    EXPECT_EQ(label->contentSize(), Size(30, 24));
    label->setString("春眠不觉晓处处闻啼鸟");
    EXPECT_EQ(label->contentSize(), Size(30, 48));
    // The first line stays at the top whatever the height.
    EXPECT_FLOAT_EQ(label->layout().lines[0].baseline, 48 - 10);
}

TEST_F(LabelTest, AWholeBoxIsTheContentSizeAndAlignsTheText) {
    auto label = Label::create("春眠", "Arial", 10, Size(661.5f, 120), HorizontalAlign::Center,
                               VerticalAlign::Center);
    EXPECT_EQ(label->contentSize(), Size(661.5f, 120));
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.x, (661.5f - 20) / 2);
    label->setHorizontalAlignment(HorizontalAlign::Right);
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.x, 661.5f - 20);
    label->setVerticalAlignment(VerticalAlign::Bottom);
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.y, 12 - 10);
    label->setDimensions(Size());
    EXPECT_EQ(label->contentSize(), Size(20, 12));
}

TEST_F(LabelTest, DescribesItsTextFontAndSize) {
    auto label = Label::create("静夜思", "Arial", 36, Size(661.5f, 120), HorizontalAlign::Center);
    engine::JsonWriter out;
    label->describe(out);
    const std::string& json = out.str();
    for (const char* field : {R"("type":"Label")", R"("text":"静夜思")", R"("font":"Arial")",
                              R"("size":36)", R"("w":661.5)", R"("h":120)"})
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
}

TEST_F(LabelTest, DrawsOneTexturedQuadPerGlyphInItsColour) {
    auto label = Label::create("春 a", "Arial", 10);
    label->setColor({108, 51, 101});
    label->setOpacity(128);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::translation(100, 200));

    // One call for the page; the space draws nothing.
    ASSERT_EQ(backend.calls.size(), 1u);
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 2u);
    // Fixed-metrics boxes stand on the baseline (y 2), 0.8 em tall, inset 1 from each side.
    EXPECT_EQ(quads[0].rect, Rect(101, 202, 8, 8));
    EXPECT_EQ(quads[1].rect, Rect(116, 202, 3, 8));
    for (const auto& quad : quads) {
        ASSERT_NE(quad.texture, nullptr);
        EXPECT_EQ(text_test::alphaAtCentre(*quad.texture, quad.uv), 255);
        EXPECT_EQ(quad.color, (engine::Color4{108, 51, 101, 128}));
    }
}

TEST_F(LabelTest, GlyphsAreDrawnOnceAndSharedAcrossFramesAndLabels) {
    auto first = Label::create("春眠不觉晓", "Arial", 10);
    auto second = Label::create("晓春", "Arial", 10);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    first->draw(ctx, Affine::identity());
    const engine::Texture* page = backend.calls.at(0).texture;
    const unsigned version = page->version();

    backend.calls.clear();
    first->draw(ctx, Affine::identity());
    second->draw(ctx, Affine::identity());
    ASSERT_EQ(backend.calls.size(), 2u);
    EXPECT_EQ(backend.calls[0].texture, page);
    EXPECT_EQ(backend.calls[1].texture, page);
    EXPECT_EQ(page->version(), version) << "no new pixels for glyphs seen before";
}

TEST_F(LabelTest, AFontWithoutItsFileDrawsPlaceholderBoxes) {
    const std::string file = TextAssets::unique("gone.ttf");
    assets_.write("fonts/fonts.plist",
                  "<plist><dict><key>Arial</key><string>" + file + "</string></dict></plist>");
    auto label = Label::create("春眠", "Arial", 10);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    EXPECT_EQ(backend.quads().size(), 2u);
    EXPECT_EQ(label->contentSize(), Size(20, 12));
    EXPECT_TRUE(assets_.log().contains(file));
}

// Counts rasterisations to show the atlas keeps what it has drawn.
class CountingFont : public engine::FixedMetricsFont {
  public:
    using FixedMetricsFont::FixedMetricsFont;
    std::optional<engine::GlyphBitmap> rasterize(char32_t c) const override {
        ++calls;
        return FixedMetricsFont::rasterize(c);
    }
    mutable int calls = 0;
};

TEST(GlyphAtlas, RasterisesEachCharacterOnceAndGrowsPagesWithoutMovingGlyphs) {
    auto font = engine::make<CountingFont>(40);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    // Enough distinct characters to grow the first page several times.
    std::string text;
    for (char32_t c = U'一'; c < U'一' + 300; ++c) engine::appendUtf8(text, c);
    auto layout = engine::layoutText(text, *font);
    engine::drawLaidOutText(ctx, Affine::identity(), layout, *font, {255, 255, 255, 255});
    engine::drawLaidOutText(ctx, Affine::identity(), layout, *font, {255, 255, 255, 255});
    EXPECT_EQ(font->calls, 300);
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 600u);
    for (const auto& quad : quads) {
        ASSERT_EQ(text_test::alphaAtCentre(*quad.texture, quad.uv), 255);
        EXPECT_LE(quad.uv.maxY(), 1.0f);
    }
    EXPECT_LE(font->glyphAtlas().page(0)->height(), engine::GlyphAtlas::kMaxPageSide);
}

}  // namespace
