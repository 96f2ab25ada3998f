#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One character of a UTF-8 text and where its bytes are.
struct DecodedChar {
    char32_t codePoint = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8. Bytes that do not form a valid character (stray continuation bytes, overlong
// forms, surrogates, values past U+10FFFF, cut-off sequences) become one U+FFFD each, so text
// from content files always lays out.
std::vector<DecodedChar> decodeUtf8(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);

// Whether every byte belongs to a valid character.
bool isValidUtf8(std::string_view text);
// The text with each byte that is not part of a valid character replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// The longest start of the text, at most `bytes` long, that ends on a character boundary.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes);

}  // namespace engine
