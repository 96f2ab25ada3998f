/*
 * Converts between UTF-8 bytes and code points, and repairs or cuts text without splitting
 * characters. Decoding, checking and repairing share one step, decodeAt, which reports validity
 * and a length of at least 1, so their loops move forward even through malformed bytes.
 */
#include "engine/core/utf8.h"

namespace engine {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts, and the smallest value it may encode.
bool sequenceShape(unsigned char lead, std::uint32_t& length, char32_t& minimum, char32_t& bits) {
    if (lead < 0x80) {
        length = 1, minimum = 0, bits = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // C0 and C1 pass here although they can only start overlong forms; the minimum rejects
        // them later, as C0 80 gives 0, below 0x80.
        length = 2, minimum = 0x80, bits = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, bits = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, bits = lead & 0x07;
    } else {
        return false;
    }
    return true;
}

// The character starting at byte i: its value and length, or U+FFFD and length 1 when the
// bytes there are not a valid character.
DecodedChar decodeAt(std::string_view text, std::uint32_t i, bool& valid) {
    const auto size = static_cast<std::uint32_t>(text.size());
    auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t length = 0;
    char32_t minimum = 0, value = 0;
    // The length is checked before the loop reads further bytes. The subtraction cannot wrap
    // because callers keep i below the size.
    valid = sequenceShape(lead, length, minimum, value) && length <= size - i;
    for (std::uint32_t k = 1; valid && k < length; ++k) {
        auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte)) valid = false;
        // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
        valid = false;
    // A bad sequence uses up one byte, so a valid character right behind it survives: E2 82 41
    // gives two U+FFFD, then 'A'. The flag is what tells a genuine U+FFFD in the text from a
    // replaced byte.
    return valid ? DecodedChar{value, i, length} : DecodedChar{kReplacementChar, i, 1};
}

}  // namespace

std::vector<DecodedChar> decodeUtf8(std::string_view text) {
    std::vector<DecodedChar> out;
    out.reserve(text.size());
    bool valid = false;
    for (std::uint32_t i = 0; i < text.size(); i += out.back().length)
        out.push_back(decodeAt(text, i, valid));
    return out;
}

bool isValidUtf8(std::string_view text) {
    bool valid = true;
    for (std::uint32_t i = 0; valid && i < text.size();) i += decodeAt(text, i, valid).length;
    return valid;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    bool valid = false;
    for (std::uint32_t i = 0; i < text.size();) {
        DecodedChar c = decodeAt(text, i, valid);
        if (valid) {
            out.append(text.substr(i, c.length));
        } else {
            appendUtf8(out, kReplacementChar);
        }
        i += c.length;
    }
    return out;
}

// text[bytes] is the first byte left out; if it is a continuation byte, the cut is inside a
// character. For 61 E2 82 AC and 3 bytes, the cut moves back to 1 and leaves "a". Three steps are
// enough for the longest valid character. The result points into the caller's text.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    // Step back over continuation bytes to the start of the character that was cut.
    for (int k = 0; k < 3 && bytes > 0 && isContinuation(static_cast<unsigned char>(text[bytes]));
         ++k)
        --bytes;
    return text.substr(0, bytes);
}

// Surrogates and values past U+10FFFF have no valid encoding, so they are written as U+FFFD, three
// bytes long.
void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace engine
