/*
 * Runs a list of number texts through std::from_chars and engine::readRealPortable and requires
 * the same end, error code and value from both.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/real_number.h"

namespace {

// The web build's reader must read every text as the native library does: where the number
// ends, whether it failed, and the value.
TEST(RealNumber, PortableReaderAgreesWithTheLibrary) {
    const char* cases[] = {
        "0",
        "-0",
        "2.5",
        "-2.5",
        ".5",
        "5.",
        "1e3",
        "1E-3",
        "1e+3",
        "1e",
        "1e+",
        "1.5e3x",
        "12abc",
        "0x1p3",
        "+1",
        " 1",
        "",
        "-",
        ".",
        "-.",
        "e5",
        "0.1",
        "3.14159265358979",
        "1e308",
        "1e309",
        "-1e309",
        "1e-400",
        "123456789012345678901234567890",
        "inf",
        "-INF",
        "Infinity",
        "infin",
        "nan",
        "NaN(123_ab)",
        "nan(",
        "nan()x",
        "007",
        "1..2",
        "90,1",
    };
    for (const char* text : cases) {
        std::string s(text);
        const char* first = s.data();
        const char* last = s.data() + s.size();
        // Both start from the same value, so when a text is no number the comparison also shows
        // whether the reader leaves the output alone just as the library does.
        double expected = -7, actual = -7;
        auto want = std::from_chars(first, last, expected);
        auto got = engine::readRealPortable(first, last, actual);
        SCOPED_TRACE("text \"" + s + "\"");
        EXPECT_EQ(got.ptr - first, want.ptr - first);
        EXPECT_EQ(got.ec, want.ec);
        // NaN is unequal to itself, so it is tested apart. The sign bit is compared in both
        // branches because -0 equals 0 and a NaN's sign shows in no ordinary comparison.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual));
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        } else {
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        }
    }
}

}  // namespace
