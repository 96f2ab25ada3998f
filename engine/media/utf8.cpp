/*
 * Converts between UTF-8 bytes and code points in both directions. Decoding walks the bytes once:
 * the lead byte gives the length and the first bits, each following byte adds six more, and the
 * value is checked before it is accepted. Malformed input becomes replacement characters instead
 * of stopping the walk.
 */
#include "engine/media/utf8.h"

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

}  // namespace

std::vector<DecodedChar> decodeUtf8(std::string_view text) {
    std::vector<DecodedChar> out;
    // Each entry uses up at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::uint32_t i = 0;
    const auto size = static_cast<std::uint32_t>(text.size());
    while (i < size) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t length = 0;
        char32_t minimum = 0, value = 0;
        // The length is checked against the end of the text first, so the loop below reads no byte
        // past it.
        bool valid = sequenceShape(lead, length, minimum, value) && i + length <= size;
        for (std::uint32_t k = 1; valid && k < length; ++k) {
            auto byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte)) valid = false;
            value = (value << 6) | (byte & 0x3F);
        }
        // Refuses overlong forms as well: C0 80 decodes to 0, below the two-byte minimum of 0x80.
        if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.push_back({value, i, length});
            i += length;
        } else {
            // Only one byte is skipped, so a good character after a broken lead survives: E2 41
            // gives a replacement, then "A".
            out.push_back({kReplacementChar, i, 1});
            ++i;
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, U+20AC becomes E2 82 AC.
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
