/*
 * Checks the game's free helpers that split strings, draw numbers without repeats and shuffle an
 * array. The split checks run from a table that holds the list before the call, the list after it
 * and the returned count. The random checks seed the C library generator with srand48 and replay
 * it with lrand48 to work out the expected numbers, so the helpers have to take their draws from
 * that generator in the same order.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/app/globals.h"
#include "tests/engine/store_test_support.h"

namespace {

struct SplitCase {
    // Becomes the test's name in the suite below, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string text;
    std::vector<std::string> separators;
    std::vector<std::string> before;
    // The whole list after the call, including what was in it before.
    std::vector<std::string> pieces;
    // The size of the whole list, except that an empty text or an empty separator list gives 0
    // even when the list already holds elements.
    int returned;
};

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, AppendsPiecesAndReturnsTheListSize) {
    const SplitCase& c = GetParam();
    std::vector<std::string> out = c.before;
    EXPECT_EQ(g_splitString(c.text, c.separators, out), c.returned);
    EXPECT_EQ(out, c.pieces);
}

// Position comes before list order: in "a;b,c" the semicolon at index 1 splits before the comma at
// index 3, although the comma is listed first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStringTest,
    ::testing::Values(
        SplitCase{"EmptyPieceBetweenCommas", "a,,b", {","}, {}, {"a", "", "b"}, 3},
        SplitCase{"LeadingCommaGivesEmptyFirst", ",a", {","}, {}, {"", "a"}, 2},
        SplitCase{"TrailingCommaGivesNoEmptyLast", "a,b,", {","}, {}, {"a", "b"}, 2},
        SplitCase{"EmptyTextLeavesTheListAlone", "", {","}, {"x"}, {"x"}, 0},
        SplitCase{"NoSeparatorsLeavesTheListAlone", "a,b", {}, {"x"}, {"x"}, 0},
        SplitCase{"CountIncludesEarlierElements", "a|b", {"|"}, {"x"}, {"x", "a", "b"}, 3},
        SplitCase{"NoSeparatorInTextGivesTheText", "静夜思", {"|"}, {}, {"静夜思"}, 1},
        SplitCase{"EarlierSeparatorSplitsFirst", "a;b,c", {",", ";"}, {}, {"a", "b", "c"}, 3},
        // "ab" and "a" both start at 1: the one listed first is used.
        SplitCase{"TieGoesToTheFirstListed", "xabc", {"ab", "a"}, {}, {"x", "c"}, 2},
        SplitCase{"TieOtherOrder", "xabc", {"a", "ab"}, {}, {"x", "bc"}, 2},
        SplitCase{"MultiByteSeparator", "床前，明月。", {"，", "。"}, {}, {"床前", "明月"}, 2},
        // An empty separator would match at the same place for ever.
        SplitCase{"EmptySeparatorIsIgnored", "a,b", {"", ","}, {}, {"a", "b"}, 2}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The k-th smallest number of 0 ... range - 1 not drawn yet: what each draw must pick.
int kthUndrawn(int k, int range, const std::vector<int>& drawn) {
    // k counts down over the undrawn numbers. With range 3, 0 drawn and k = 1, the loop skips 0,
    // uses up k on 1 and returns 2.
    for (int v = 0; v < range; ++v) {
        if (std::find(drawn.begin(), drawn.end(), v) != drawn.end()) continue;
        if (k-- == 0) return v;
    }
    return -1;
}

TEST(UnrepeatedRandomTest, EachDrawPicksAmongTheNumbersLeftInAscendingOrder) {
    srand48(12345);
    std::vector<long> draws(6);
    for (long& d : draws) d = lrand48();

    // The same seed again, so the helper consumes exactly the draws recorded above.
    srand48(12345);
    std::vector<int> out(6, -1);
    g_getUnReaptRandNum(10, 6, out.data());

    // Serves as both the result and the list of numbers already drawn. Draw j is taken modulo 10 -
    // j, the count still left: if draws 0 and 1 both reduce to 4, they pick 4 and then 5.
    std::vector<int> expected;
    for (int j = 0; j < 6; ++j)
        expected.push_back(kthUndrawn(static_cast<int>(draws[j] % (10 - j)), 10, expected));
    EXPECT_EQ(out, expected);
}

TEST(UnrepeatedRandomTest, CountEqualToRangeIsAPermutation) {
    for (long seed : {1L, 7L, 99L}) {
        srand48(seed);
        std::vector<int> out(12, -1);
        g_getUnReaptRandNum(12, 12, out.data());
        std::vector<int> sorted = out;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(12);
        std::iota(all.begin(), all.end(), 0);
        // Equal to 0 to 11 once sorted, so no number is missing or repeated.
        EXPECT_EQ(sorted, all) << "seed " << seed;
    }
}

TEST(UnrepeatedRandomTest, ZeroCountWritesNothingAndTooLargeACountIsRefused) {
    store_test::LogCapture log;
    // No draw can be -1, so unchanged elements show that nothing was written.
    std::vector<int> out(4, -1);
    g_getUnReaptRandNum(5, 0, out.data());
    EXPECT_EQ(out, std::vector<int>(4, -1));

    // Drawing 4 distinct numbers below 3 would end in a division by zero.
    g_getUnReaptRandNum(3, 4, out.data());
    EXPECT_EQ(out, std::vector<int>(4, -1));
    EXPECT_TRUE(log.contains("cannot draw 4 distinct numbers below 3"));
}

TEST(RandomArrTest, ShufflesInPlaceFromTheSeededGenerator) {
    auto shuffled = [](long seed) {
        std::vector<int> v(20);
        std::iota(v.begin(), v.end(), 0);
        srand48(seed);
        g_randomArr(v.data(), static_cast<int>(v.size()));
        return v;
    };
    std::vector<int> a = shuffled(3);
    EXPECT_EQ(a, shuffled(3));
    EXPECT_NE(a, shuffled(4));
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);

    // The first exchange takes draw 0 modulo the count.
    srand48(3);
    const long first = lrand48() % 20;
    // The values start equal to their indices, so slot 0 shows which index it was exchanged with,
    // provided later exchanges leave it alone.
    EXPECT_EQ(a[0], first);

    std::vector<int> untouched{5, 6, 7};
    g_randomArr(untouched.data(), 0);
    g_randomArr(untouched.data(), -2);
    EXPECT_EQ(untouched, (std::vector<int>{5, 6, 7}));
}

}  // namespace
