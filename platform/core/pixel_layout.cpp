#include "platform/core/pixel_layout.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

void swapRedAndBlue(const unsigned char* from, unsigned char* to, std::size_t pixels) {
    std::size_t i = 0;
#if defined(__SSE2__)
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
    for (; i < pixels; ++i) {
        std::uint32_t p;
        std::memcpy(&p, from + i * 4, 4);
        p = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        std::memcpy(to + i * 4, &p, 4);
    }
}

void addSolidAlpha(const unsigned char* from, unsigned char* to, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
}

}  // namespace platform
