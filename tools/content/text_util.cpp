/*
 * Text helpers for the content tools: UTF-8 splitting and coding, character tests, Chinese
 * numerals, trimming and field splitting, and a repeatable random sequence and hash. utf8Chars is
 * the base of the character work: it cuts text into pieces that codePoint decodes and the tests
 * then judge. Malformed bytes do not stop it; they come out as one-byte pieces, which codePoint
 * turns into 0xFFFD.
 */
#include "tools/content/text_util.h"

namespace content {

std::vector<std::string> utf8Chars(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length: "。" is E3 80 82, and E3 >> 4 is 14,
        // so three bytes. A stray continuation byte matches no pattern and counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text, or broken by a byte that is no continuation,
        // falls back to one byte. The loop thus moves on by at least one, and joining the pieces
        // gives back the input.
        if (i + n > text.size()) n = 1;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Counts the bytes that are not continuations, without building pieces. On well-formed text this
// equals utf8Chars(text).size(); a stray continuation byte is a piece there but is not counted
// here.
size_t utf8Length(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Expects one piece as utf8Chars cuts it and goes by its size alone. "。" (E3 80 82) gives 3 << 12
// | 0 << 6 | 2, which is 0x3002.
char32_t codePoint(std::string_view ch) {
    if (ch.empty()) return 0xFFFD;
    auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
        case 1:
            // A single byte from 0x80 up can only be a broken piece.
            return b(0) < 0x80 ? b(0) : 0xFFFD;
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
    return 0xFFFD;
}

// The reverse of codePoint: 0x3002 splits into 3, 0 and 2 and becomes E3 80 82. The value must be
// no more than 0x10FFFF.
std::string utf8Char(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// True for empty text. U+FFFD is itself three bytes long, so it needs the separate test to be
// refused.
bool allThreeByte(std::string_view text) {
    for (const std::string& ch : utf8Chars(text))
        if (ch.size() != 3 || codePoint(ch) == 0xFFFD) return false;
    return true;
}

bool isHan(std::string_view ch) {
    return isHan(codePoint(ch));
}

bool isHan(char32_t c) {
    // 〇 (U+3007) lies outside both ranges and is not an ideograph here.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

bool isBoardMark(std::string_view ch) {
    return ch == kMarkJu || ch == kMarkDou || ch == kMarkWen || ch == kMarkTan;
}

bool isSentenceEnd(std::string_view ch) {
    return ch == kMarkJu || ch == kMarkWen || ch == kMarkTan;
}

std::string chineseNumber(int n) {
    static const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    // Zero and negative numbers both give "零", and from 1000 on the number is written in ordinary
    // digits.
    if (n <= 0) return digits[0];
    if (n < 10) return digits[n];
    if (n >= 1000) return std::to_string(n);
    std::string out;
    if (n >= 100) {
        out += digits[n / 100];
        out += "百";
        n %= 100;
        if (n == 0) return out;
        // After a hundred an empty tens place is spoken as 零: 105 is "一百零五". A single ten keeps
        // its digit there, so 110 is "一百一十", while 10 alone is "十".
        if (n < 10) return out + "零" + digits[n];
        out += digits[n / 10];
        out += "十";
        if (n % 10) out += digits[n % 10];
        return out;
    }
    // The tens digit is written only from 20 up: 12 is "十二", 25 is "二十五".
    if (n / 10 > 1) out += digits[n / 10];
    out += "十";
    if (n % 10) out += digits[n % 10];
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string trim(std::string_view text) {
    size_t a = 0, b = text.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (a < b && space(text[a])) ++a;
    while (b > a && space(text[b - 1])) --b;
    std::string out(text.substr(a, b - a));
    // Full-width blanks around a line are layout, not text.
    while (startsWith(out, "\u3000")) out.erase(0, 3);
    // The blank's three bytes start with a lead byte, so a match here cannot cut into another
    // character.
    while (out.size() >= 3 && out.compare(out.size() - 3, 3, "\u3000") == 0)
        out.erase(out.size() - 3);
    return out;
}

std::vector<std::string> tabFields(std::string_view line) {
    std::vector<std::string> out;
    size_t p = 0;
    for (;;) {
        size_t tab = line.find('\t', p);
        std::string field = trim(line.substr(p, tab == std::string_view::npos ? tab : tab - p));
        // Empty fields are dropped, so a column left blank moves the later fields forward; callers
        // cannot tell which one was missing.
        if (!field.empty()) out.push_back(std::move(field));
        if (tab == std::string_view::npos) return out;
        p = tab + 1;
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a prefix longer than the text is simply unequal.
    return text.substr(0, prefix.size()) == prefix;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty `from` would match at every position without end.
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // The search resumes after the inserted text, so a `to` that contains `from` is not
        // replaced again. Neither view may point into `text`, which changes under them.
        pos += to.size();
    }
}

unsigned long long Random::next() {
    // splitmix64
    unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
    // Only a copy is scrambled; the state itself just advances by the constant, wrapping at 64
    // bits. Changing a constant or a shift changes every sequence drawn from a given seed.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

unsigned long long textHash(std::string_view text) {
    unsigned long long h = 1469598103934665603ULL;
    for (char c : text) {
        // The cast keeps bytes from 0x80 up positive where char is signed, so Chinese text hashes
        // alike on all platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace content
