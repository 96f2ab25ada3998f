// JSON texts stay valid UTF-8 whatever bytes they are given.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "engine/core/utf8.h"

namespace {

using engine::JsonWriter;

struct QuoteCase {
    const char* name;
    std::string in;
    // The full quoted result, with the surrounding quotation marks.
    std::string out;
};

TEST(JsonText, EveryByteThatIsNoCharacterBecomesAReplacementCharacter) {
    // One of these stands for each bad byte, not for each broken character: a three-byte character
    // cut after two bytes gives two, and the four bytes past the last character give four.
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const QuoteCase cases[] = {
        {"valid text kept", "静夜思 a\"b\\", "\"静夜思 a\\\"b\\\\\""},
        {"controls escaped", "a\nb\x01", "\"a\\nb\\u0001\""},
        {"character cut at the end", "静\xE5\xA4", "\"静" + r + r + "\""},
        {"character cut in the middle",
         "\xE9\x9D"
         "夜",
         "\"" + r + r + "夜\""},
        {"lone continuation byte", "\x80x", "\"" + r + "x\""},
        {"byte that is never UTF-8", "tap\xFF", "\"tap" + r + "\""},
        {"overlong form", "\xC0\xAF", "\"" + r + r + "\""},
        {"surrogate", "\xED\xA0\x80", "\"" + r + r + r + "\""},
        {"past the last character", "\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},
        {"a replacement character that was there", r, "\"" + r + "\""},
    };
    for (const QuoteCase& c : cases) {
        const std::string quoted = JsonWriter::quote(c.in);
        EXPECT_EQ(quoted, c.out) << c.name;
        // Checked apart from the expected text, so a mistake in the table cannot let invalid
        // output pass.
        EXPECT_TRUE(engine::isValidUtf8(quoted)) << c.name;
    }
}

TEST(JsonText, KeysAndValuesOfAnAnswerAreRepairedAlike) {
    JsonWriter out;
    // A key goes through the same repair as a value; here each ends in one bad byte and gets one
    // replacement.
    out.beginObject().field("k\xFF", std::string("v\xE4")).endObject();
    EXPECT_EQ(out.str(), "{\"k\xEF\xBF\xBD\":\"v\xEF\xBF\xBD\"}");
}

TEST(Utf8Text, APrefixEndsOnACharacterBoundary) {
    const std::string text = "静夜思";  // three bytes a character
    EXPECT_EQ(engine::utf8Prefix(text, 9), text);
    EXPECT_EQ(engine::utf8Prefix(text, 100), text);
    // The limit counts bytes and rounds down to whole characters: 8 leaves room for two of three
    // bytes, so 6 are kept, and 2 is too short for even the first.
    EXPECT_EQ(engine::utf8Prefix(text, 8), "静夜");
    EXPECT_EQ(engine::utf8Prefix(text, 6), "静夜");
    EXPECT_EQ(engine::utf8Prefix(text, 4), "静");
    EXPECT_EQ(engine::utf8Prefix(text, 2), "");
    EXPECT_EQ(engine::utf8Prefix("ab", 1), "a");
}

}  // namespace
