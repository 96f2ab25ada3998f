#pragma once

namespace engine {

// Character classes that line breaking and the fixed-metrics font need.

// Ideographs, kana, hangul, CJK punctuation and full-width forms: one em wide, and a line may
// break on either side of them.
bool isWideChar(char32_t c);

// Marks that must not start a line (，。？！ and kin, closing brackets and quotes).
bool isClosingMark(char32_t c);

// Marks that must not end a line (opening brackets and quotes).
bool isOpeningMark(char32_t c);

// Blank characters a line may break after; they hang past the end of a line.
bool isBreakingSpace(char32_t c);

// Characters that take no room and draw nothing (controls, zero-width marks).
bool isInvisibleChar(char32_t c);

}  // namespace engine
