/*
 * Follows a label from its text to the quads it hands a drawing backend. Creating a label or
 * calling its setters changes the layout behind its content size, glyph pens and baselines.
 * Drawing then paints the text into one picture that the label keeps, or sends a quad per glyph
 * when the text is too large. The glyphs come from an atlas owned by the font, so labels with the
 * same font share them. The last test leaves the label out and lays out and draws text directly
 * with a font that counts its work.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "engine/media/fixed_metrics_font.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/text_layout.h"
#include "engine/core/utf8.h"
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
    // The longer line has five characters of 10, so 50 wide, and two lines of 12 make 24. The line
    // break itself adds no width.
    EXPECT_EQ(label->contentSize(), Size(50, 24));
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    label->setString("春眠");
    EXPECT_EQ(label->contentSize(), Size(20, 12));
    label->setFontSize(20);
    // Both advance and line height scale with the font size: two characters of 20 are 40 wide, and
    // one line is 24 tall.
    EXPECT_EQ(label->contentSize(), Size(40, 24));
}

TEST_F(LabelTest, ABoxWithoutHeightTakesTheTextHeightAndGrowsWithIt) {
    auto label = Label::create("春眠不觉晓", "Arial", 10, Size(30, 0), HorizontalAlign::Left,
                               VerticalAlign::Top);
    // A width of 30 holds three characters, so five wrap into two lines of 12.
    EXPECT_EQ(label->contentSize(), Size(30, 24));
    label->setString("春眠不觉晓处处闻啼鸟");
    // Ten characters at three to a line need four lines, the last with a single character: 4 * 12
    // = 48.
    EXPECT_EQ(label->contentSize(), Size(30, 48));
    // The first line stays at the top whatever the height.
    EXPECT_FLOAT_EQ(label->layout().lines[0].baseline, 48 - 10);
}

TEST_F(LabelTest, AWholeBoxIsTheContentSizeAndAlignsTheText) {
    auto label = Label::create("春眠", "Arial", 10, Size(661.5f, 120), HorizontalAlign::Center,
                               VerticalAlign::Center);
    EXPECT_EQ(label->contentSize(), Size(661.5f, 120));
    // The text is 20 wide, which leaves 641.5 of the box; half of that, 320.75, goes before the
    // first glyph. Right alignment below puts all of it there.
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.x, (661.5f - 20) / 2);
    label->setHorizontalAlignment(HorizontalAlign::Right);
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.x, 661.5f - 20);
    label->setVerticalAlignment(VerticalAlign::Bottom);
    // y grows upwards and a 12 tall line has its baseline 10 below its top, so a line resting on
    // the bottom edge has its pen at 2.
    EXPECT_FLOAT_EQ(label->layout().glyphs[0].pen.y, 12 - 10);
    // An empty size takes the box away, and the content size falls back to that of the text alone.
    label->setDimensions(Size());
    EXPECT_EQ(label->contentSize(), Size(20, 12));
}

TEST_F(LabelTest, DescribesItsTextFontAndSize) {
    auto label = Label::create("静夜思", "Arial", 36, Size(661.5f, 120), HorizontalAlign::Center);
    engine::JsonWriter out;
    label->describe(out);
    const std::string& json = out.str();
    // Looking for fragments leaves the order of the fields open. Whole sizes must be written
    // without decimals, while 661.5 keeps its fraction.
    for (const char* field : {R"("type":"Label")", R"("text":"静夜思")", R"("font":"Arial")",
                              R"("size":36)", R"("w":661.5)", R"("h":120)"})
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
}

// The colour and alpha of a picture's pixel at (x, y) from its top left.
engine::Color4 pixelAt(const engine::Texture& texture, int x, int y) {
    const engine::Image& img = texture.image();
    // Pixels are stored row by row from the top, four bytes each. The caller must keep x and y
    // inside the picture, as nothing is checked here.
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(LabelTest, DrawsItsTextAsOnePictureInItsColour) {
    auto label = Label::create("春 a", "Arial", 10);
    label->setColor({108, 51, 101});
    label->setOpacity(128);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    // The transform is used as given, with no shift for the anchor point: the label's lower left
    // corner lands on (100, 200).
    label->draw(ctx, Affine::translation(100, 200));

    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 1u);
    // Fixed-metrics boxes stand on the baseline (y 2), 0.8 em tall, inset 1 from each side:
    // 春 at x 101 to 109, a at 116 to 119; the space between draws nothing.
    EXPECT_EQ(quads[0].rect, Rect(101, 202, 18, 8));
    // The picture is cut to the inked area and holds nothing else, so the whole texture is used.
    EXPECT_EQ(quads[0].uv, Rect(0, 0, 1, 1));
    // The colour is in the picture; only the opacity is left to the drawing.
    EXPECT_EQ(quads[0].color, (engine::Color4{255, 255, 255, 128}));
    ASSERT_EQ(quads[0].texture, label->textPicture());
    const engine::Texture& picture = *quads[0].texture;
    ASSERT_EQ(picture.width(), 18);
    ASSERT_EQ(picture.height(), 8);
    // The picture's left edge is x 101 on screen, so 春 covers columns 0 to 8 and a covers 15 to
    // 18. Columns 4 and 16 fall inside the two glyphs and 11 in the gap. Alpha is 255 because the
    // opacity of 128 is not painted in.
    EXPECT_EQ(pixelAt(picture, 4, 4), (engine::Color4{108, 51, 101, 255}));
    EXPECT_EQ(pixelAt(picture, 16, 4), (engine::Color4{108, 51, 101, 255}));
    EXPECT_EQ(pixelAt(picture, 11, 4).a, 0) << "the space";
}

TEST_F(LabelTest, ThePictureIsMadeAgainOnlyWhenWhatItShowsChanges) {
    struct Case {
        const char* change;
        void (*apply)(Label&);
        bool remade;
    };
    const Case cases[] = {
        {"nothing", [](Label&) {}, false},
        {"opacity", [](Label& l) { l.setOpacity(90); }, false},
        {"position", [](Label& l) { l.setPosition(30, 40); }, false},
        {"colour",
         [](Label& l) {
             l.setColor({10, 20, 30});
         },
         true},
        {"text", [](Label& l) { l.setString("春眠不"); }, true},
        {"box", [](Label& l) { l.setDimensions(Size(100, 40)); }, true},
        {"font size", [](Label& l) { l.setFontSize(20); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case gets a label of its own, so one change can't affect the next.
        auto label = Label::create("春眠", "Arial", 10);
        RecordingBackend backend;
        DrawContext ctx(&backend);
        label->draw(ctx, Affine::identity());
        const engine::Texture* picture = label->textPicture();
        ASSERT_NE(picture, nullptr);
        const unsigned version = picture->version();
        // This has to be a copy: the label repaints the same texture object, so a reference would
        // show the new pixels.
        const engine::Image before = picture->image();

        c.apply(*label);
        label->draw(ctx, Affine::identity());
        auto quads = backend.quads();
        // The backend is not cleared between the draws, so the first quad is from before the
        // change and the second from after it.
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[1].texture, picture) << "one picture kept for the label's life";
        // The pointer stays the same even when the text is repainted; the version number is what
        // tells the two cases apart.
        EXPECT_EQ(picture->version() != version, c.remade);
        if (!c.remade) {
            EXPECT_EQ(picture->image().rgba, before.rgba);
        }
        EXPECT_EQ(quads[1].color.a, label->displayedOpacity());
    }
}

TEST_F(LabelTest, GlyphsAreRasterisedOnceAndSharedAcrossLabels) {
    auto first = Label::create("春眠不觉晓", "Arial", 10);
    auto second = Label::create("晓春", "Arial", 10);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    first->draw(ctx, Affine::identity());
    engine::GlyphAtlas& atlas = first->font()->glyphAtlas();
    ASSERT_EQ(atlas.pageCount(), 1);
    // Copied so that the page can be compared with itself after the second label is drawn.
    const engine::Image packed = *atlas.pagePixels(0);

    second->draw(ctx, Affine::identity());
    // The same name and size give the same font object, which is what makes the atlas common to
    // both labels.
    ASSERT_EQ(second->font(), first->font());
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.pagePixels(0)->rgba, packed.rgba) << "no new pixels for glyphs seen before";
    // 晓 then 春, each 8 wide with a gap of 2.
    const engine::Texture& picture = *second->textPicture();
    ASSERT_EQ(picture.width(), 18);
    EXPECT_EQ(pixelAt(picture, 4, 4).a, 255);
    EXPECT_EQ(pixelAt(picture, 9, 4).a, 0);
    EXPECT_EQ(pixelAt(picture, 14, 4).a, 255);
}

TEST_F(LabelTest, TextTooLargeForOnePictureIsDrawnGlyphByGlyph) {
    std::string text;
    // 200 lines of 12 make a text 2400 tall.
    for (int i = 0; i < 200; ++i) text += "春\n";
    auto label = Label::create(text, "Arial", 10);
    label->setColor({1, 2, 3});
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    EXPECT_EQ(label->textPicture(), nullptr);
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 200u);
    // Without a picture to carry the colour, each quad has to bring it along.
    EXPECT_EQ(quads[0].color, (engine::Color4{1, 2, 3, 255}));
    EXPECT_NE(quads[0].texture, nullptr);

    label->setString("春");
    // Drops the 200 quads recorded above, so that the count below covers the new text only.
    backend.calls.clear();
    label->draw(ctx, Affine::identity());
    ASSERT_EQ(backend.quads().size(), 1u);
    EXPECT_EQ(backend.quads()[0].texture, label->textPicture()) << "small again: one picture";
}

TEST_F(LabelTest, AFontWithoutItsFileDrawsPlaceholderBoxes) {
    const std::string file = TextAssets::unique("gone.ttf");
    // The table names a font file that is never written, so looking up Arial succeeds but loading
    // it can't.
    assets_.write("fonts/fonts.plist",
                  "<plist><dict><key>Arial</key><string>" + file + "</string></dict></plist>");
    auto label = Label::create("春眠", "Arial", 10);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    ASSERT_EQ(backend.quads().size(), 1u);
    const engine::Texture& picture = *label->textPicture();
    // The same 18 pixels as with the fixed-metrics font: two boxes of 8 and a gap of 2.
    ASSERT_EQ(picture.width(), 18);
    EXPECT_EQ(pixelAt(picture, 4, 4).a, 255);
    EXPECT_EQ(pixelAt(picture, 14, 4).a, 255);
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
    // Mutable because rasterize is const and still has to count.
    mutable int calls = 0;
};

TEST(GlyphAtlas, RasterisesEachCharacterOnceAndGrowsPagesWithoutMovingGlyphs) {
    auto font = engine::make<CountingFont>(40);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    // Enough distinct characters to grow the first page several times.
    std::string text;
    // 300 consecutive code points, so none repeats and each needs a rasterisation of its own.
    for (char32_t c = U'一'; c < U'一' + 300; ++c) engine::appendUtf8(text, c);
    auto layout = engine::layoutText(text, *font);
    engine::drawLaidOutText(ctx, Affine::identity(), layout, *font, {255, 255, 255, 255});
    // The second pass must find all its glyphs in the atlas: 600 quads come out of 300
    // rasterisations.
    engine::drawLaidOutText(ctx, Affine::identity(), layout, *font, {255, 255, 255, 255});
    EXPECT_EQ(font->calls, 300);
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 600u);
    // Checked after both passes, when the page has its final size. Every recorded uv must still
    // point at an opaque glyph, including those of the first pass.
    for (const auto& quad : quads) {
        ASSERT_EQ(text_test::alphaAtCentre(*quad.texture, quad.uv), 255);
        EXPECT_LE(quad.uv.maxY(), 1.0f);
    }
    EXPECT_LE(font->glyphAtlas().page(0)->height(), engine::GlyphAtlas::kMaxPageSide);
}

}  // namespace
