/*
 * Checks the two labels that draw text from pictures: DigitLabel, which cuts equal cells out of an
 * atlas, and BitmapFontLabel, which follows the metrics in a .fnt file. The tests put pictures in
 * the shared texture cache or font files in the test assets, create a label, draw it into a
 * RecordingBackend and compare the recorded quads, where a null texture marks a placeholder box.
 * Names have to be unique because the cache is shared between tests, and a picture has to be in
 * the cache before the label that needs it is created.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/json.h"
#include "engine/media/bitmap_font.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/label.h"
#include "tests/support/case_names.h"
#include "text_test_support.h"

using engine::Affine;
using engine::BitmapFontLabel;
using engine::DigitLabel;
using engine::DrawContext;
using engine::Rect;
using engine::Size;
using text_test::RecordingBackend;
using text_test::TextAssets;

namespace {

// Texture coordinates such as 1/3 have no exact float form, so they are compared with a small
// tolerance.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-5);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-5);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-5);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-5);
}

// A picture made in memory and put in the texture cache under a name of its own.
engine::Texture* putPicture(const std::string& name, int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel, all 255: opaque white. The tests look at coordinates and texture
    // pointers, so the content does not matter.
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    auto texture = engine::make<engine::Texture>(name, std::move(image));
    engine::textureCache().put(name, texture);
    // The pointer owns nothing; once the local handle is gone it is good only while the cache
    // holds the texture.
    return texture.get();
}

std::string describe(const engine::Node& node) {
    engine::JsonWriter out;
    node.describe(out);
    return out.str();
}

class DigitLabelTest : public ::testing::Test {
  protected:
    TextAssets assets_;
};

// Cells of 48 x 60 from '.', four to a row: ". / 0 1", "2 3 4 5", "6 7 8 9".
TEST_F(DigitLabelTest, EachCharacterShowsItsCellOfTheAtlas) {
    const std::string atlas = TextAssets::unique("num.png");
    // 192 / 48 gives four columns and 180 / 60 three rows, twelve cells that run from '.' to '9'.
    engine::Texture* texture = putPicture(atlas, 192, 180);
    auto label = DigitLabel::create("305", atlas, 48, 60, U'.');
    // Three characters of 48 make 144; the height is that of one cell.
    EXPECT_EQ(label->contentSize(), Size(144, 60));
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0, 0));

    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->setColor({200, 100, 50});
    label->draw(ctx, Affine::identity());
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 3u);
    struct Cell {
        float column, row;
    };
    // The cell number is the character code less that of '.': '3' is 51 - 46 = 5, which in rows of
    // four is column 1 of row 1. '0' is cell 2 and '5' is cell 7.
    const Cell cells[] = {{1, 1}, {2, 0}, {3, 1}};  // '3', '0', '5'
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[i].texture, texture);
        EXPECT_EQ(quads[i].rect, Rect(48.0f * i, 0, 48, 60));
        // Cells become fractions of the atlas, a quarter wide and a third high, with rows counted
        // from the top of the picture: '3' starts at (0.25, 1/3).
        expectRectNear(quads[i].uv,
                       Rect(cells[i].column * 0.25f, cells[i].row / 3, 0.25f, 1 / 3.0f));
        EXPECT_EQ(quads[i].color, (engine::Color4{200, 100, 50, 255}));
    }
}

TEST_F(DigitLabelTest, CharactersOutsideTheAtlasLeaveTheirCellEmpty) {
    const std::string atlas = TextAssets::unique("num.png");
    putPicture(atlas, 192, 180);
    // 'x' lies far past the twelfth cell and '-' is one code before '.', so the string goes out of
    // range at both ends. Both still take up their width, but only the '1' gives a quad.
    auto label = DigitLabel::create("1x-", atlas, 48, 60, U'.');
    EXPECT_EQ(label->contentSize(), Size(144, 60));
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    ASSERT_EQ(backend.quads().size(), 1u);
    // Without characters the height goes to zero as well, not just the width.
    label->setString("");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
}

TEST_F(DigitLabelTest, AMissingAtlasWarnsOnceAndDrawsBoxesInTheCells) {
    const std::string atlas = TextAssets::unique("num.png");
    auto label = DigitLabel::create("12", atlas, 48, 60, U'.');
    // Made only to ask for the missing atlas a second time; the warning must not come again.
    DigitLabel::create("3", atlas, 48, 60, U'.');
    EXPECT_EQ(label->contentSize(), Size(96, 60));
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].texture, nullptr);
    // The second cell spans 48 to 96, and its box stays strictly inside, so neighbouring boxes do
    // not touch.
    EXPECT_GT(quads[1].rect.minX(), 48);
    EXPECT_LT(quads[1].rect.maxX(), 96);
    int warnings = 0;
    // Counts only the lines that name this atlas, so other warnings do not disturb the result.
    for (const auto& line : assets_.log().warnings())
        warnings += line.find(atlas) != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(DigitLabelTest, DescribesItsTextAtlasAndCellHeight) {
    const std::string atlas = TextAssets::unique("num.png");
    putPicture(atlas, 192, 180);
    std::string json = describe(*DigitLabel::create("42", atlas, 48, 60, U'.'));
    // Looks for each field by itself, so the order of the fields and others beside them are left
    // open. The size is the cell's height, 60, not its width.
    for (const std::string& field :
         {std::string(R"("type":"DigitLabel")"), std::string(R"("text":"42")"),
          R"("font":")" + atlas + "\"", std::string(R"("size":60)")})
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
}

// Two digits, a space and a kerning pair, on one 128 x 64 page beside the .fnt file.
const char* kLevelFont =
    "info face=\"Prim\" size=-30 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
    "aa=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=36 base=28 scaleW=128 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"prim 30.png\"\r\n"
    "chars count=3\r\n"
    "char id=49   x=0   y=0   width=14  height=26  xoffset=2  yoffset=4  xadvance=18 page=0 "
    "chnl=15\r\n"
    "char id=50   x=16  y=32  width=16  height=26  xoffset=1  yoffset=4  xadvance=19 page=0 "
    "chnl=15\r\n"
    "char id=32   x=0   y=0   width=0   height=0   xoffset=0  yoffset=0  xadvance=9  page=0 "
    "chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=49  second=50  amount=-2\r\n";

class BitmapFontTest : public ::testing::Test {
  protected:
    // The font under a folder of the test's own; returns the .fnt name.
    std::string writeFont(const std::string& text) {
        // Each call takes a new folder and overwrites folder_, so folder_ belongs to the font
        // written last. A test has to write the font first and only then put the page picture
        // under folder_.
        folder_ = TextAssets::unique("level");
        assets_.write(folder_ + "/prim30.fnt", text);
        return folder_ + "/prim30.fnt";
    }
    TextAssets assets_;
    std::string folder_;
};

TEST_F(BitmapFontTest, ParsesMetricsGlyphsPagesAndKerning) {
    auto font = engine::loadBitmapFont(writeFont(kLevelFont));
    ASSERT_TRUE(font);
    // The file says -30; the sign is dropped.
    EXPECT_EQ(font->size(), 30);
    EXPECT_EQ(font->lineHeight(), 36);
    EXPECT_EQ(font->base(), 28);
    ASSERT_EQ(font->pageFiles().size(), 1u);
    // The page name is resolved against the folder of the .fnt file, and the space inside its
    // quotation marks is kept.
    EXPECT_EQ(font->pageFiles()[0], folder_ + "/prim 30.png");
    // The space counts too, although its width and height are zero.
    EXPECT_EQ(font->glyphCount(), 3u);
    const engine::BitmapGlyph* two = font->glyph(U'2');
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->x, 16);
    EXPECT_EQ(two->y, 32);
    EXPECT_EQ(two->width, 16);
    EXPECT_EQ(two->xOffset, 1);
    EXPECT_EQ(two->xAdvance, 19);
    // Kerning belongs to an ordered pair: the file lists '1' before '2', so the reverse order
    // gives 0.
    EXPECT_EQ(font->kerning(U'1', U'2'), -2);
    EXPECT_EQ(font->kerning(U'2', U'1'), 0);
    EXPECT_EQ(font->glyph(U'7'), nullptr);
}

TEST_F(BitmapFontTest, ALabelPlacesGlyphsFromTheLineTopWithKerning) {
    const std::string file = writeFont(kLevelFont);
    engine::Texture* page = putPicture(folder_ + "/prim 30.png", 128, 64);
    auto label = BitmapFontLabel::create("12\n2", file);
    // Line one: 18 - 2 + 19 = 35 wide; two lines of 36.
    EXPECT_EQ(label->contentSize(), Size(35, 72));
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));

    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    auto quads = backend.quads();
    // The line break gives no quad of its own.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, page);
    // y grows upwards while yoffset counts down from the top of the line: 72 - 4 - 26 = 42 is the
    // glyph's lower edge.
    EXPECT_EQ(quads[0].rect, Rect(2, 72 - 4 - 26, 14, 26));
    // The pen stands at 16 after the first advance of 18 and the kerning of -2; the glyph's own
    // xoffset adds 1.
    EXPECT_EQ(quads[1].rect, Rect(16 + 1, 72 - 4 - 26, 16, 26));
    // The second line starts at a height of 36 with the pen back at 0, and no kerning carries over
    // the break.
    EXPECT_EQ(quads[2].rect, Rect(1, 36 - 4 - 26, 16, 26));
    expectRectNear(quads[0].uv, Rect(0, 0, 14 / 128.0f, 26 / 64.0f));
    // This glyph starts at (16, 32) on the 128 x 64 page, so its v is 32 / 64 = 0.5.
    expectRectNear(quads[1].uv, Rect(16 / 128.0f, 0.5f, 16 / 128.0f, 26 / 64.0f));

    std::string json = describe(*label);
    // The raw string holds a backslash and an n, which is how JSON writes the label's line break.
    for (const std::string& field :
         {std::string(R"("type":"BitmapFontLabel")"), std::string(R"("text":"12\n2")"),
          R"("font":")" + file + "\"", std::string(R"("size":30)")})
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
}

TEST_F(BitmapFontTest, AMissingPagePictureDrawsBoxesWhereTheGlyphsGo) {
    // No page picture is put in the cache. The metrics still come from the font file, so the box
    // takes the glyph's exact place and size.
    auto label = BitmapFontLabel::create("1", writeFont(kLevelFont));
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, nullptr);
    EXPECT_EQ(quads[0].rect, Rect(2, 36 - 4 - 26, 14, 26));
}

struct BadFont {
    const char* what;
    // Null means that no file is written at all, so the label is given a name that does not exist.
    const char* text;
    const char* warning;
};

// BitmapFontTest already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BitmapFontFallback : public BitmapFontTest, public ::testing::WithParamInterface<BadFont> {};

TEST_P(BitmapFontFallback, WarnsOnceAndDrawsFixedMetricsBoxes) {
    const BadFont& c = GetParam();
    std::string file = c.text ? writeFont(c.text) : TextAssets::unique("none.fnt");
    auto label = BitmapFontLabel::create("12", file);
    // A second label of the same bad font, which must not warn again.
    BitmapFontLabel::create("3", file);
    EXPECT_EQ(label->font(), nullptr) << c.what;
    // Two half-em boxes of the 30-point placeholder.
    EXPECT_EQ(label->contentSize(), Size(30, 36)) << c.what;
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    EXPECT_EQ(backend.quads().size(), 2u) << c.what;
    int warnings = 0;
    // A line counts only if it names this file and gives the expected reason, so a wrong diagnosis
    // fails as well.
    for (const auto& line : assets_.log().warnings())
        warnings +=
            line.find(file) != std::string::npos && line.find(c.warning) != std::string::npos;
    EXPECT_EQ(warnings, 1) << c.what;
}

// A page id that does not fit pages=1 rejects the font as a whole, while a character that merely
// refers to such a page is left out by itself, as the damaged fonts further down show.
INSTANTIATE_TEST_SUITE_P(
    Text, BitmapFontFallback,
    ::testing::Values(
        BadFont{"missing file", nullptr, "missing bitmap font"},
        BadFont{"no common line", "info size=30\nchar id=49 x=0 y=0 width=4 height=4\n",
                "malformed"},
        BadFont{"no characters", "common lineHeight=36 base=28 pages=1\n", "malformed"},
        BadFont{"a page id out of range",
                "common lineHeight=36 pages=1\npage id=9999 file=\"a.png\"\nchar id=49\n",
                "malformed"},
        BadFont{"binary junk", "\x01\x02\xff\xfe garbage", "malformed"}),
    [](const auto& info) { return test_support::caseName(info.param.what); });

struct DamagedFontCase {
    const char* name;
    // Has to occur in kLevelFont. Only its first occurrence is replaced, so the longer texts carry
    // enough context to hit the character '1' and not another one.
    const char* from;
    const char* to;
    bool loads;  // false: rejected as a whole; true: the character '1' is left out
};

TEST_F(BitmapFontTest, NumbersOutOfRangeRejectTheFontOrLeaveTheCharacterOut) {
    // The numbers sit at the limits of int, where careless arithmetic overflows: -2147483648, for
    // one, has no positive counterpart. Damage to the font's own metrics rejects it; damage to one
    // glyph costs only that glyph.
    const DamagedFontCase cases[] = {
        {"size at the int limit", "size=-30", "size=-2147483648", false},
        {"huge line height", "lineHeight=36", "lineHeight=2147483647", false},
        {"negative base", "base=28", "base=-2147483648", false},
        {"glyph left of its page", "x=0   y=0   width=14", "x=-2147483648   y=0   width=14", true},
        {"huge glyph", "width=14  height=26", "width=14  height=2147483647", true},
        {"huge advance", "xadvance=18", "xadvance=2147483647", true},
        {"page out of range", "xadvance=18 page=0", "xadvance=18 page=2147483647", true},
    };
    for (const DamagedFontCase& c : cases) {
        // A new capture for each case, so the count of one warning does not include earlier cases.
        store_test::LogCapture log;
        std::string text = kLevelFont;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::strlen(c.from), c.to);
        auto font = engine::loadBitmapFont(writeFont(text));
        EXPECT_EQ(log.warnings().size(), 1u) << c.name;
        if (!c.loads) {
            EXPECT_FALSE(font) << c.name;
            // There is no font to look into from here on.
            continue;
        }
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->glyph(U'1'), nullptr) << c.name;
        EXPECT_NE(font->glyph(U'2'), nullptr) << c.name;
        EXPECT_EQ(font->skippedGlyphs(), 1) << c.name;
        // A label of it still lays out and draws.
        auto label = BitmapFontLabel::create("12", writeFont(text));
        // With '1' left out, its advance of 18 and the kerning of -2 go too, and only the 19 of
        // '2' remains.
        EXPECT_EQ(label->contentSize(), Size(19, 36)) << c.name;
    }
}

TEST_F(BitmapFontTest, AGlyphOutsideItsPagePictureDrawsABox) {
    std::string text = kLevelFont;
    // Both texts are ten characters long. The glyph now runs from 120 to 136, past the right edge
    // of the 128-pixel picture.
    text.replace(text.find("x=16  y=32"), 10, "x=120 y=32");
    const std::string file = writeFont(text);
    engine::Texture* page = putPicture(folder_ + "/prim 30.png", 128, 64);
    auto label = BitmapFontLabel::create("12", file);
    RecordingBackend backend;
    DrawContext ctx(&backend);
    label->draw(ctx, Affine::identity());
    auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 2u);
    // Only the glyph that does not fit becomes a box; '1' is still drawn from the page.
    EXPECT_EQ(quads[0].texture, page);
    EXPECT_EQ(quads[1].texture, nullptr);
}

}  // namespace
