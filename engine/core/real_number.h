#pragma once

#include <charconv>

namespace engine {

// Reads a real number from [first, last) exactly as std::from_chars does in its general format:
// an optional '-', digits with an optional '.', an optional exponent, or "inf", "infinity",
// "nan", "nan(...)" in any case; no leading spaces or '+', no hexadecimal. `ptr` is where the
// number ended; `ec` is invalid_argument when nothing was read and result_out_of_range when
// the value does not fit (the value is then left alone). The C++ library's own reader is used
// where it has one; some (the web build's) have none.
std::from_chars_result readReal(const char* first, const char* last, double& value);

// The reader used where the C++ library has none, always built so it can be checked against
// the library's own.
std::from_chars_result readRealPortable(const char* first, const char* last, double& value);

}  // namespace engine
