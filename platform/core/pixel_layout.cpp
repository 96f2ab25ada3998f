/*
 * Rewrites pixels between byte orders, in groups of four where the processor's vector instructions
 * allow it and one by one for the remainder. Both ways give the same bytes, so the split affects
 * speed alone.
 */
#include "platform/core/pixel_layout.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#endif

namespace platform {

void swapRedAndBlue(const unsigned char* from, unsigned char* to, std::size_t pixels) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Green and alpha stay in place under this mask while red and blue trade the other two bytes:
    // the word 0x80102030 becomes 0x80302010.
    const __m128i kept = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= pixels; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        const __m128i swapped = _mm_or_si128(
            _mm_and_si128(p, kept), _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                 _mm_and_si128(_mm_srli_epi32(p, 16), low)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), swapped);
    }
#endif
    // Takes the last pixels short of a group of four, or all of them without SSE2.
    for (; i < pixels; ++i) {
        std::uint32_t p;
        std::memcpy(&p, from + i * 4, 4);
        p = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        std::memcpy(to + i * 4, &p, 4);
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define POEMGRID_BYTE_SHUFFLE 1
namespace {
// Four pixels at a time by one byte shuffle; answers how many it did. Each load reads sixteen
// bytes for twelve, so the last four pixels are left to the plain loop.
__attribute__((target("ssse3"))) std::size_t addSolidAlphaShuffled(const unsigned char* from,
                                                                   unsigned char* to,
                                                                   std::size_t pixels) {
    // An index of -1 makes the shuffle write a zero, which leaves the alpha byte clear for `solid`
    // to fill.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i solid = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    // From eight pixels up, four to seven are left over: 20 pixels give 16 done and 4 left, 23
    // give 16 and 7.
    for (; i + 8 <= pixels; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4),
                         _mm_or_si128(_mm_shuffle_epi8(p, spread), solid));
    }
    return i;
}
}  // namespace
#endif

void addSolidAlpha(const unsigned char* from, unsigned char* to, std::size_t pixels) {
#if defined(POEMGRID_BYTE_SHUFFLE)
    // The shuffled version is compiled for SSSE3 whatever the rest of the build targets, so it may
    // run only after this check.
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        const std::size_t done = addSolidAlphaShuffled(from, to, pixels);
        from += done * 3;
        to += done * 4;
        pixels -= done;
    }
#endif
    for (std::size_t i = 0; i < pixels; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
}

}  // namespace platform
