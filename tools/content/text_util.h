#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A stage failed because of one file; the builder prints "poemgrid-content: FILE: reason".
class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, const std::string& reason)
        : std::runtime_error(file + ": " + reason), file_(std::move(file)) {}
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

// Splits UTF-8 text into characters (each a complete sequence; a broken byte stands alone).
std::vector<std::string> utf8Chars(std::string_view text);
// Number of characters.
size_t utf8Length(std::string_view text);
// Code point of one UTF-8 character (0xFFFD when malformed).
char32_t codePoint(std::string_view ch);
// The UTF-8 bytes of one code point.
std::string utf8Char(char32_t c);
// True when every character is exactly three bytes long.
bool allThreeByte(std::string_view text);
// True for a CJK ideograph of the basic block or extension A.
bool isHan(std::string_view ch);
bool isHan(char32_t c);

// The four marks a board line may carry.
inline constexpr std::string_view kMarkJu = "。";
inline constexpr std::string_view kMarkDou = "，";
inline constexpr std::string_view kMarkWen = "？";
inline constexpr std::string_view kMarkTan = "！";
bool isBoardMark(std::string_view ch);
// A mark that closes a sentence (all but the comma).
bool isSentenceEnd(std::string_view ch);

// Chinese numerals for 1 to 99 ("一", "十二", ...).
std::string chineseNumber(int n);

std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string trim(std::string_view text);
// The fields of a tab-separated line, trimmed; several tabs in a row (that align the columns)
// stand for one.
std::vector<std::string> tabFields(std::string_view line);
bool startsWith(std::string_view text, std::string_view prefix);
void replaceAll(std::string& text, std::string_view from, std::string_view to);

// Fixed-seed generator: the same sequence on every machine.
class Random {
  public:
    explicit Random(unsigned long long seed) : state_(seed) {}
    unsigned long long next();
    // Uniform in [0, bound).
    size_t below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(next() % bound); }
    template <typename T>
    void shuffle(std::vector<T>& values) {
        for (size_t i = values.size(); i > 1; --i) std::swap(values[i - 1], values[below(i)]);
    }

  private:
    unsigned long long state_;
};

// Stable 64-bit hash of a text (FNV-1a), for seeding per item.
unsigned long long textHash(std::string_view text);

}  // namespace content
