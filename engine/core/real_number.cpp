#include "engine/core/real_number.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word`, in any case.
bool startsWithWord(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(p[i]) != word[i]) return false;
    return true;
}

// The end of the decimal number starting at p, or p when there is none: digits, an optional
// point and more digits (at least one digit in all), then an exponent only if it has digits.
const char* decimalEnd(const char* p, const char* last) {
    const char* q = p;
    bool digits = false;
    while (q < last && isDigit(*q)) ++q, digits = true;
    if (q < last && *q == '.') {
        ++q;
        while (q < last && isDigit(*q)) ++q, digits = true;
    }
    if (!digits) return p;
    if (q < last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        if (e < last && isDigit(*e)) {
            while (e < last && isDigit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

}  // namespace

std::from_chars_result readRealPortable(const char* first, const char* last, double& value) {
    const char* p = first;
    bool negative = p < last && *p == '-';
    if (negative) ++p;

    if (startsWithWord(p, last, "inf")) {
        const char* end = p + (startsWithWord(p, last, "infinity") ? 8 : 3);
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return {end, std::errc()};
    }
    if (startsWithWord(p, last, "nan")) {
        const char* end = p + 3;
        // "nan(chars)" with letters, digits and underscores inside takes the brackets too.
        if (end < last && *end == '(') {
            const char* q = end + 1;
            while (q < last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_'))
                ++q;
            if (q < last && *q == ')') end = q + 1;
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN()
                         : std::numeric_limits<double>::quiet_NaN();
        return {end, std::errc()};
    }

    const char* end = decimalEnd(p, last);
    if (end == p) return {first, std::errc::invalid_argument};
    // The text is known to be a plain decimal number, so the classic locale's stream reads all
    // of it, whatever locale the process runs in.
    std::istringstream in(std::string(first, end));
    in.imbue(std::locale::classic());
    double read = 0;
    in >> read;
    if (in.fail() || std::isinf(read)) return {end, std::errc::result_out_of_range};
    if (read == 0) {
        // A zero result from nonzero digits is an underflow.
        for (const char* q = p; q < end && *q != 'e' && *q != 'E'; ++q)
            if (*q >= '1' && *q <= '9') return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {end, std::errc()};
}

std::from_chars_result readReal(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return readRealPortable(first, last, value);
#endif
}

}  // namespace engine
