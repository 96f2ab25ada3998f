#pragma once

// What every harness shares: the libFuzzer entry points, quiet logs, and checks that turn a
// broken promise of the code under test into a crash the fuzzer keeps as a reproducer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Log lines are still made, so their formatting runs on every input, but they are not
// printed: a damaged file logs on nearly every input and the fuzzer's own lines would drown.
// POEMGRID_FUZZ_LOGS=1 prints them, for replaying one input.
inline void quietLogs() {
    if (std::getenv("POEMGRID_FUZZ_LOGS")) return;
    engine::log::setSink([](engine::log::Level, std::string_view, std::string_view) {});
}

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

// A promise of the code under test; a broken one aborts, and the input is kept.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::broken(#condition, __FILE__, __LINE__))
