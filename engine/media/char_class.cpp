/*
 * Classifies code points by binary search in sorted tables or by comparing them with a few fixed
 * values. The wide, closing and opening tests need their tables in ascending order, and the
 * static_asserts stop the build when an entry is out of place.
 */
#include "engine/media/char_class.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// East Asian wide and full-width blocks, in order.
constexpr Range kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0x2FDF}, {0x2FF0, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr char32_t kClosingMarks[] = {
    U'!',      U')',      U',',      U'.',      U':',      U';',
    U'?',      U']',      U'}',      U'\u2019', U'\u201D', U'\u2026',  // ’ ” …
    U'\u3001', U'\u3002', U'\u3009', U'\u300B', U'\u300D',             // 、。〉》」
    U'\u300F', U'\u3011', U'\u3015', U'\u3017', U'\u3019',             // 』】〕〗〙
    U'\u301B', U'\uFE50', U'\uFE51', U'\uFE52', U'\uFE54',             // 〛﹐﹑﹒﹔
    U'\uFE55', U'\uFE56', U'\uFE57', U'\uFF01', U'\uFF09',             // ﹕﹖﹗！）
    U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B', U'\uFF1F',             // ，．：；？
    U'\uFF3D', U'\uFF5D', U'\uFF60',                                   // ］｝｠
};

constexpr char32_t kOpeningMarks[] = {
    U'(',      U'[',      U'{',      U'\u2018', U'\u201C',  // ‘ “
    U'\u3008', U'\u300A', U'\u300C', U'\u300E', U'\u3010',  // 〈《「『【
    U'\u3014', U'\u3016', U'\u3018', U'\u301A', U'\uFF08',  // 〔〖〘〚（
    U'\uFF3B', U'\uFF5B', U'\uFF5F',                        // ［｛｟
};

// Ranges compare by position, so one placed after a range wholly above it fails the build.
static_assert(std::is_sorted(std::begin(kWideRanges), std::end(kWideRanges),
                             [](const Range& a, const Range& b) { return a.last < b.first; }));
static_assert(std::is_sorted(std::begin(kClosingMarks), std::end(kClosingMarks)));
static_assert(std::is_sorted(std::begin(kOpeningMarks), std::end(kOpeningMarks)));

template <std::size_t N>
bool sortedContains(const char32_t (&table)[N], char32_t c) {
    return std::binary_search(std::begin(table), std::end(table), c);
}

}  // namespace

bool isWideChar(char32_t c) {
    // Finds the first range starting after c, so only the one before it can hold c. For 0x3040
    // that is 0x2FF0 to 0x303E, which ends too early: not wide.
    auto it = std::upper_bound(std::begin(kWideRanges), std::end(kWideRanges), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    // Below 0x1100 no range comes before, and std::prev would leave the table.
    if (it == std::begin(kWideRanges)) return false;
    return c <= std::prev(it)->last;
}

bool isClosingMark(char32_t c) {
    return sortedContains(kClosingMarks, c);
}

bool isOpeningMark(char32_t c) {
    return sortedContains(kOpeningMarks, c);
}

// A tab also counts as invisible and U+3000 as wide, so the order of a caller's tests matters.
bool isBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Covers control characters, zero-width characters, direction marks and the byte order mark. The
// no-break space, 0xA0, is just outside.
bool isInvisibleChar(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

}  // namespace engine
