/*
 * Checks fonts opened by platform::TtfFontProvider, using a CJK font installed on the machine.
 * Three tests use a provider directly, for metrics, glyph pictures and the refusal of a file that
 * holds no font. The last installs the provider engine-wide, maps Arial to the CJK font in an
 * assets root of its own, and follows a text from line breaking to the quad the label draws. The
 * fixture skips its tests when the font is absent and removes the provider after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/media/fixed_metrics_font.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/label.h"
#include "platform/core/ttf_font_provider.h"
#include "text_test_support.h"

using engine::Font;
using engine::Ref;
using text_test::TextAssets;

namespace {

const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class TtfFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kCjkFont)) GTEST_SKIP() << kCjkFont << " is not installed";
    }
    // The SDL_ttf provider is installed by some tests; the others expect none.
    void TearDown() override { engine::setFontProvider(nullptr); }
};

// Starts at byte 3 and steps by 4, so it reads just the alpha of each RGBA pixel. Any alpha above
// 0 counts, faint edge pixels included.
int inkedPixels(const engine::Image& image) {
    int n = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 0;
    return n;
}

TEST_F(TtfFontTest, MetricsOfACjkFontAreSane) {
    platform::TtfFontProvider provider;
    Ref<Font> font = provider.open(kCjkFont, 40);
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->pixelSize(), 40);
    EXPECT_GT(font->ascent(), 25);
    EXPECT_LE(font->ascent(), 48);
    EXPECT_GE(font->descent(), 2);
    EXPECT_LE(font->descent(), 20);
    EXPECT_GE(font->lineHeight(), font->ascent() + font->descent() - 1);
    EXPECT_LE(font->lineHeight(), 80);
    EXPECT_NEAR(font->advance(U'春'), 40, 4);
    EXPECT_NEAR(font->advance(U'。'), 40, 4);
    EXPECT_GT(font->advance(U'a'), 10);
    EXPECT_LT(font->advance(U'a'), font->advance(U'春'));
}

TEST_F(TtfFontTest, GlyphsComeOutWhiteWithInkInTheirAlpha) {
    platform::TtfFontProvider provider;
    Ref<Font> font = provider.open(kCjkFont, 40);
    ASSERT_TRUE(font);
    auto glyph = font->rasterize(U'春');
    ASSERT_TRUE(glyph);
    EXPECT_GE(glyph->image.width, 30);
    EXPECT_GE(glyph->image.height, 30);
    // A dense character inks a good part of its cell.
    EXPECT_GT(inkedPixels(glyph->image), glyph->image.width * glyph->image.height / 10);
    for (std::size_t i = 0; i < glyph->image.rgba.size(); i += 4)
        ASSERT_EQ(glyph->image.rgba[i], 255) << "glyphs are white, tinted when drawn";
    EXPECT_FLOAT_EQ(glyph->top, font->ascent());
    // A space has nothing to draw, so it yields no glyph at all rather than a blank picture.
    EXPECT_FALSE(font->rasterize(U' '));
}

TEST_F(TtfFontTest, AFileThatIsNotAFontDoesNotOpen) {
    store_test::TempDir dir;
    dir.write("fake.ttf", "definitely not a font");
    store_test::LogCapture log;
    platform::TtfFontProvider provider;
    EXPECT_FALSE(provider.open(dir.file("fake.ttf"), 30));
}

TEST_F(TtfFontTest, ALabelInArialUsesTheShippedCjkFontAndWrapsByItsMetrics) {
    TextAssets assets;
    assets.write("fonts/fonts.plist",
                 "<plist><dict><key>Arial</key><string>wqy-microhei.ttc</string></dict></plist>");
    // The table names a file under fonts/, so a link puts the system font there without copying
    // it.
    std::filesystem::create_symlink(kCjkFont, assets.path("fonts/wqy-microhei.ttc"));
    platform::installTtfFontProvider();

    auto label = engine::Label::create("春眠不觉晓，处处闻啼鸟。", "Arial", 40,
                                       engine::Size(170, 0), engine::HorizontalAlign::Left);
    // With fixed metrics instead of the real font's, the checks on lines and height below would
    // prove nothing about this font.
    EXPECT_EQ(dynamic_cast<engine::FixedMetricsFont*>(label->font()), nullptr);
    // Four characters of about 40 fit in 170; the comma pulls 晓 along.
    std::vector<std::string> lines;
    for (const auto& line : label->layout().lines) lines.push_back(line.text);
    // Four characters take about 160 of the 170, and a fifth would reach 200. The comma may not
    // begin a line, so the first line ends one character early without 晓.
    EXPECT_EQ(lines, (std::vector<std::string>{"春眠不觉", "晓，处处", "闻啼鸟。"}));
    EXPECT_FLOAT_EQ(label->contentSize().width, 170);
    EXPECT_FLOAT_EQ(label->contentSize().height, 3 * label->font()->lineHeight());

    text_test::RecordingBackend backend;
    engine::DrawContext ctx(&backend);
    label->draw(ctx, engine::Affine::identity());
    // The twelve glyphs are drawn into one picture, which lands inside the label.
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_NE(quads[0].texture, nullptr);
    EXPECT_GT(inkedPixels(quads[0].texture->image()), 12 * 40);
    // The label spans 0 to 170 across; one unit of slack is allowed on every side.
    EXPECT_GE(quads[0].rect.minX(), -1);
    EXPECT_LE(quads[0].rect.maxX(), 171);
    EXPECT_GE(quads[0].rect.minY(), -1);
    EXPECT_LE(quads[0].rect.maxY(), label->contentSize().height + 1);
}

}  // namespace
