/*
 * Checks text layout against a font whose widths are simple enough to work out by hand. Most tests
 * run layoutText on a short string and compare the lines, pen positions or sizes with numbers
 * derived from the em of 10. Tables of cases cover line breaking, alignment and the resulting
 * size, while single tests cover rules that hold across many widths or for odd input. A box side
 * of 0 means no limit on that side, and y grows upwards from the bottom of the box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/fixed_metrics_font.h"
#include "engine/media/text_layout.h"
#include "tests/support/case_names.h"

using engine::FixedMetricsFont;
using engine::HorizontalAlign;
using engine::layoutText;
using engine::Size;
using engine::TextLayout;
using engine::VerticalAlign;

namespace {

// An em of 10: CJK characters and full-width marks are 10 wide, others 5; lines 12 apart.
const FixedMetricsFont kFont(10);

std::vector<std::string> linesOf(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) out.push_back(line.text);
    return out;
}

std::vector<std::string> wrap(const std::string& text, float width) {
    // With a height of 0 only the width constrains the text.
    return linesOf(layoutText(text, kFont, Size(width, 0)));
}

// what serves both as the failure message and as the source of the test's name, so it has to
// differ from case to case: GoogleTest requires unique names within a suite.
struct WrapCase {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksWhereAllowed) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.what;
}

// The expected lines follow from adding up widths. In "poem 春眠不觉晓 ok" at 60, the word and its
// space take 25 and three characters bring it to 55; a fourth would make 65. In "一二三四(五)" at 45
// the bracket would fit exactly, but an opening mark may not end a line, so it moves down. In
// "霜。」举头" at 20 the marks can only go down with 霜, which would leave nothing on the first line, so
// that line runs to 30.
INSTANTIATE_TEST_SUITE_P(
    Text, Wrapping,
    ::testing::Values(
        WrapCase{"CJK breaks between any two characters",
                 "春眠不觉晓处处闻啼鸟",
                 50,
                 {"春眠不觉晓", "处处闻啼鸟"}},
        WrapCase{"a line filled exactly is not broken early", "春眠不觉晓", 50, {"春眠不觉晓"}},
        // Without the rule the first line would be 春眠不觉晓 and the second start with 。
        WrapCase{"a closing mark takes the character before it down",
                 "春眠不觉晓。处处闻啼鸟。",
                 50,
                 {"春眠不觉", "晓。处处闻", "啼鸟。"}},
        WrapCase{"several closing marks stay together",
                 "春眠不觉」。夜来",
                 50,
                 {"春眠不", "觉」。夜来"}},
        WrapCase{
            "an ASCII comma after CJK is a closing mark", "春眠不觉晓,", 50, {"春眠不觉", "晓,"}},
        WrapCase{
            "other closing marks", "一二三？、；：！）》』", 50, {"一二", "三？、；：！）》』"}},
        WrapCase{
            "marks that cannot move back hang past the edge", "霜。」举头", 20, {"霜。」", "举头"}},
        WrapCase{"an opening mark takes the next character along",
                 "一二三四《五六》",
                 50,
                 {"一二三四", "《五六》"}},
        WrapCase{"an ASCII bracket opens too", "一二三四(五)", 45, {"一二三四", "(五)"}},
        WrapCase{"Latin breaks at spaces, which hang",
                 "the quick brown fox",
                 50,
                 {"the quick", "brown fox"}},
        WrapCase{"a word wider than the box is cut", "abcdefghijkl", 25, {"abcde", "fghij", "kl"}},
        WrapCase{
            "mixed scripts break around CJK", "poem 春眠不觉晓 ok", 60, {"poem 春眠不", "觉晓 ok"}},
        WrapCase{"a width of 0 does not wrap", "春眠不觉晓处处闻啼鸟", 0, {"春眠不觉晓处处闻啼鸟"}},
        WrapCase{"every newline breaks, empty lines kept",
                 "床前\n\n明月光\n",
                 0,
                 {"床前", "", "明月光", ""}},
        WrapCase{"CRLF counts as one break", "床前\r\n明月", 0, {"床前", "明月"}},
        WrapCase{"newlines and wrapping together",
                 "春眠不觉晓\n处处闻啼鸟",
                 30,
                 {"春眠不", "觉晓", "处处闻", "啼鸟"}}),
    [](const auto& info) { return test_support::caseName(info.param.what); });

TEST(TextLayout, NoLineStartsWithAClosingMarkNorEndsWithAnOpeningOne) {
    // A long poem at every width from two to nine characters. From three on every line fits;
    // at two, 霜。」 has to hang its marks past the edge.
    const std::string poem =
        "「床前明月光，疑是地上霜。」举头望明月，低头思故乡。（李白《静夜思》）";
    // The steps are whole numbers, which a float adds exactly, so the loop does reach 90.
    for (float width = 20; width <= 90; width += 10) {
        for (const std::string& line : wrap(poem, width)) {
            // The poem has no newline, so an empty line could only come from a wrong break.
            ASSERT_FALSE(line.empty());
            // rfind with position 0 can match only at the start of the line, so a result of 0
            // means that the line begins with the mark.
            for (const char* closing : {"，", "。", "」", "）", "》"})
                EXPECT_NE(line.rfind(closing, 0), 0u) << line << " at width " << width;
            for (const char* opening : {"「", "（", "《"}) {
                std::string op(opening);
                // Compares the last bytes of the line with the mark. The size check comes first
                // because the subtraction would wrap around on a shorter line.
                EXPECT_FALSE(line.size() >= op.size() &&
                             line.compare(line.size() - op.size(), op.size(), op) == 0)
                    << line << " at width " << width;
            }
            if (width >= 30) {
                // Laying the line out again without a box gives its own width, independent of the
                // wrapping being tested.
                EXPECT_LE(layoutText(line, kFont).textSize.width, width) << line;
            }
        }
    }
}

TEST(TextLayout, HangingSpacesDoNotCountInTheLineWidth) {
    TextLayout layout = layoutText("the quick brown fox", kFont, Size(50, 0));
    ASSERT_EQ(layout.lines.size(), 2u);
    // Nine characters of 5 make 45. The space after "quick" would bring the line to 50, but it
    // hangs and is not counted.
    EXPECT_FLOAT_EQ(layout.lines[0].width, 45);
    EXPECT_FLOAT_EQ(layout.lines[1].width, 45);
    // The second line starts at the left edge with its word, not with a space.
    EXPECT_EQ(layout.glyphs[layout.lines[1].firstGlyph].codePoint, U'b');
    EXPECT_FLOAT_EQ(layout.glyphs[layout.lines[1].firstGlyph].pen.x, 0);
}

TEST(TextLayout, SpacesInsideALineKeepTheirWidth) {
    TextLayout layout = layoutText("静夜思      李白", kFont);
    // Three characters, six spaces and two characters: 30 + 30 + 20 = 80. The last pen sits one
    // character earlier, at 70.
    EXPECT_FLOAT_EQ(layout.textSize.width, 30 + 6 * 5 + 20);
    EXPECT_FLOAT_EQ(layout.glyphs.back().pen.x, 30 + 6 * 5 + 10);
}

// The two overloads supply the parts of the alignment tests' names, so each value needs a word of
// its own.
const char* alignName(HorizontalAlign a) {
    return a == HorizontalAlign::Left ? "left" : a == HorizontalAlign::Center ? "centre" : "right";
}
const char* alignName(VerticalAlign a) {
    return a == VerticalAlign::Top ? "top" : a == VerticalAlign::Center ? "middle" : "bottom";
}

struct AlignCase {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    // The expected pen position of the first glyph, measured from the lower left corner of the
    // box.
    float left;
    float baseline;
};

class Alignment : public ::testing::TestWithParam<AlignCase> {};

// Text of 20 x 12 in a fractional box of 101.5 x 60.
TEST_P(Alignment, PlacesTheTextInTheBox) {
    const AlignCase& c = GetParam();
    TextLayout layout = layoutText("春眠", kFont, Size(101.5f, 60), c.horizontal, c.vertical);
    EXPECT_EQ(layout.size, Size(101.5f, 60));
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.left);
    // Both glyphs shift by the same amount, so alignment leaves the spacing inside the line alone.
    EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, c.left + 10);
    EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.baseline);
}

// Across, 101.5 - 20 = 81.5 is free: none, half or all of it goes to the left, and the half of
// 40.75 is not rounded. Upwards, the baseline lies 10 below the top of a line and 2 above its
// bottom. At the top that gives 60 - 10 = 50, at the bottom 2, and in the middle half of the free
// 48 plus 2, which is 26.
INSTANTIATE_TEST_SUITE_P(
    Text, Alignment,
    ::testing::Values(AlignCase{HorizontalAlign::Left, VerticalAlign::Top, 0, 50},
                      AlignCase{HorizontalAlign::Center, VerticalAlign::Top, 40.75f, 50},
                      AlignCase{HorizontalAlign::Right, VerticalAlign::Top, 81.5f, 50},
                      AlignCase{HorizontalAlign::Left, VerticalAlign::Center, 0, 26},
                      AlignCase{HorizontalAlign::Center, VerticalAlign::Center, 40.75f, 26},
                      AlignCase{HorizontalAlign::Right, VerticalAlign::Center, 81.5f, 26},
                      AlignCase{HorizontalAlign::Left, VerticalAlign::Bottom, 0, 2},
                      AlignCase{HorizontalAlign::Center, VerticalAlign::Bottom, 40.75f, 2},
                      AlignCase{HorizontalAlign::Right, VerticalAlign::Bottom, 81.5f, 2}),
    [](const auto& info) {
        return test_support::caseName(alignName(info.param.horizontal),
                                      alignName(info.param.vertical));
    });

TEST(TextLayout, EachLineIsAlignedOnItsOwn) {
    // Without a box the widest line, 30, sets the width to align in. The second line is 10 wide,
    // so centring moves it by 10 and right alignment by 20.
    TextLayout layout = layoutText("春眠不\n觉", kFont, Size(), HorizontalAlign::Center);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].left, 0);
    EXPECT_FLOAT_EQ(layout.lines[1].left, 10);
    // Two lines make a height of 24. Each baseline lies 10 below the top of its line, at 14 and 2.
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, 24 - 10);
    EXPECT_FLOAT_EQ(layout.lines[1].baseline, 12 - 10);

    layout = layoutText("春眠不\n觉", kFont, Size(), HorizontalAlign::Right);
    EXPECT_FLOAT_EQ(layout.lines[1].left, 20);
}

// box is what layoutText is given, and expected is the size it reports, which can differ from the
// extent of the text itself.
struct SizeCase {
    const char* what;
    Size box;
    Size expected;
};

class LaidOutSize : public ::testing::TestWithParam<SizeCase> {};

// Seven characters: 70 wide on one line, or 3 lines of at most 30.
TEST_P(LaidOutSize, FollowsTheBox) {
    const SizeCase& c = GetParam();
    TextLayout layout = layoutText("春眠不觉晓处处", kFont, c.box);
    EXPECT_EQ(layout.size, c.expected) << c.what;
}

// A side given in the box is reported as it is, and a side of 0 is filled in from the text. At
// width 30 the seven characters wrap into 3 + 3 + 1, so the height becomes 3 * 12 = 36.
INSTANTIATE_TEST_SUITE_P(
    Text, LaidOutSize,
    ::testing::Values(SizeCase{"no box: the text's own size", Size(), Size(70, 12)},
                      SizeCase{"width only: the width by the wrapped height", Size(30, 0),
                               Size(30, 36)},
                      SizeCase{"a whole box: the box, even when the text overflows it",
                               Size(30, 20), Size(30, 20)},
                      SizeCase{"a fractional box", Size(661.5f, 120), Size(661.5f, 120)}),
    [](const auto& info) {
        // Only the part before the colon goes into the test's name. Where there is no colon, find
        // returns npos and substr keeps the whole text.
        return test_support::caseName(std::string_view(info.param.what)
                                          .substr(0, std::string_view(info.param.what).find(':')));
    });

TEST(TextLayout, OverflowingTextStaysTopAlignedFromTheBoxTop) {
    TextLayout layout = layoutText("春眠不觉晓处处", kFont, Size(30, 20));
    // textSize keeps the full extent of the text, while size would report the box.
    EXPECT_EQ(layout.textSize, Size(30, 36));
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, 10);
    // The first baseline is 20 - 10 = 10 and each further line lies 12 lower: -2, then -14, below
    // the bottom of the box.
    EXPECT_FLOAT_EQ(layout.lines[2].baseline, -14);
}

TEST(TextLayout, EmptyTextHasNoLines) {
    TextLayout layout = layoutText("", kFont);
    // Empty text gives no line at all, unlike a trailing newline, which adds an empty one.
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(layout.size, Size(0, 0));
    // A width that was asked for is kept even with nothing to show in it.
    EXPECT_EQ(layoutText("", kFont, Size(40, 0)).size, Size(40, 0));
}

TEST(TextLayout, BrokenUtf8StillLaysOut) {
    // A stray byte, a cut-off sequence and an overlong form: one replacement per bad byte.
    TextLayout layout = layoutText("\xff春\xe6\x98\xc0\xaf", kFont);
    std::u32string codePoints;
    for (const auto& glyph : layout.glyphs) codePoints += glyph.codePoint;
    // The stray byte gives one replacement, the cut-off sequence two and the overlong form two.
    // The valid character after the stray byte survives, so decoding resumes at the very next
    // byte.
    EXPECT_EQ(codePoints, U"\uFFFD春\uFFFD\uFFFD\uFFFD\uFFFD");
    // The valid character is 10 wide and each of the five replacements 5, which makes 35.
    EXPECT_FLOAT_EQ(layout.textSize.width, 10 + 5 * 5);
}

}  // namespace
