/*
 * Blends, tints and fills rows of 32-bit pixels with AVX2: the bytes are widened to 16-bit lanes,
 * weighed by an alpha, added and packed back. Two roundings are kept apart: blendRow, blendRows
 * and blendConstantRow shift products right by 8, while tintRows and blendFillRow divide by 255
 * exactly. The kernels do not check the processor themselves, so available() has to be asked
 * before any of them is called. On other processors or compilers the same functions exist but do
 * no pixels.
 */
#include "platform/core/surface_copy_wide.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The kernels need the target attribute and __builtin_cpu_supports, which GCC and Clang offer, so
// both the processor family and the compiler are tested.
#define POEMGRID_WIDE_KERNELS 1
#include <immintrin.h>
#endif

namespace platform::wide_kernels {

#if defined(POEMGRID_WIDE_KERNELS)

namespace {

// Read by available() alone; a kernel called directly runs whatever this says.
bool g_enabled = true;

// Lets the compiler use AVX2 in the marked functions only, so the rest of the program still runs
// on processors without it. Reaching a marked function on such a processor would be an illegal
// instruction.
#define WIDE __attribute__((target("avx2")))

// v / 255 rounded down, exactly, for every v up to 255 * 255, on sixteen 16-bit lanes.
WIDE inline __m256i divideBy255(__m256i v) {
    // Multiplies by 32897 and shifts right by 23 in all, 16 of them by keeping the high half. 254
    // gives 127, then 0; 255 gives 128, then 1; 65025 gives 32640, then 255. The multiply must be
    // the unsigned one, as both factors can pass 32767.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(0x8081))),
                             7);
}

// The pixel-alpha blitter's arithmetic on pixels unpacked to 16-bit channels.
WIDE inline __m256i blendPair(__m256i s16, __m256i d16, __m256i a16) {
    // Lane 3 of each pixel is its alpha. Or-ing 255 in there weighs the source's alpha by 255
    // instead of by itself.
    const __m256i alphaLane =
        _mm256_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m256i all = _mm256_set1_epi16(0xFF);
    // For a source of 200 at alpha 128 over 100: 200 * 128 >> 8 is 100, 100 * 127 >> 8 is 49,
    // together 149. The xor with 255 gives 255 - a for any a up to 255.
    return _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(s16, _mm256_or_si256(a16, alphaLane)), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_xor_si256(a16, all)), 8));
}

// The general blitter's blend on pixels unpacked to 16-bit channels, already tinted.
WIDE inline __m256i blendExactly(__m256i s16, __m256i d16) {
    const __m256i all = _mm256_set1_epi16(0xFF);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    // Copies each pixel's alpha over its four lanes; the low and high shuffles each serve one of
    // the two pixels in a 128-bit half.
    __m256i a16 = _mm256_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a16 = _mm256_shufflehi_epi16(a16, _MM_SHUFFLE(3, 3, 3, 3));
    // Colours are weighed by alpha, but alpha itself is taken as it is: 128 over an opaque target
    // gives 128 + 127 = 255, so the target stays opaque.
    const __m256i own =
        _mm256_blendv_epi8(divideBy255(_mm256_mullo_epi16(s16, a16)), s16, alphaLanes);
    return _mm256_add_epi16(own, divideBy255(_mm256_mullo_epi16(d16, _mm256_xor_si256(a16, all))));
}

WIDE int blendRowWide(const unsigned char* source, unsigned char* target, int pixels) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solidAlpha = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x * 4));
        __m256i* t = reinterpret_cast<__m256i*>(target + x * 4);
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        // Solid and clear pixels need these masks because the shift by 8 loses a little even at
        // full weight: 255 * 255 >> 8 is 254, not 255.
        const __m256i solid = _mm256_cmpeq_epi32(a, solidAlpha);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(t, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(t);
        // Puts the alpha in both 16-bit halves of its pixel, so the 32-bit unpacks below spread it
        // over four lanes.
        const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        // Unpacking works within each 128-bit half, so this takes pixels 0, 1, 4 and 5 and the
        // next 2, 3, 6 and 7. The pack works the same way and restores their order.
        const __m256i lo = blendPair(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                     _mm256_unpacklo_epi32(a16, a16));
        const __m256i hi = blendPair(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                     _mm256_unpackhi_epi32(a16, a16));
        // Clear pixels leave the target, solid ones replace it.
        __m256i out = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, clear);
        _mm256_storeu_si256(t, _mm256_blendv_epi8(out, s, solid));
    }
    return x;
}

// Every row of a rectangle, up to the last whole eight pixels of each: the set-up once, not
// once a row, since small pictures drawn many times a frame are the common case.
WIDE int blendRowsWide(const unsigned char* source, int sourcePitch, unsigned char* target,
                       int targetPitch, int pixels, int rows) {
    for (int row = 0; row < rows; ++row, source += sourcePitch, target += targetPitch)
        blendRowWide(source, target, pixels);
    // The same count blendRowWide reaches on each row: 16 for a width of 21, leaving the last five
    // columns to the caller.
    return pixels / 8 * 8;
}

WIDE int tintRowsWide(const unsigned char* source, int sourcePitch, unsigned char* target,
                      int targetPitch, int pixels, int rows, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::uint8_t a, bool blend) {
    const __m256i zero = _mm256_setzero_si256();
    // Arguments run from the highest lane down, so blue meets the lowest byte of a pixel and alpha
    // the highest.
    const __m256i tint16 = _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
    const __m256i solidAlpha = _mm256_set1_epi32(255);
    const bool untinted = r == 255 && g == 255 && b == 255 && a == 255;
    const int whole = pixels / 8 * 8;
    for (int row = 0; row < rows; ++row, source += sourcePitch, target += targetPitch) {
        for (int x = 0; x < whole; x += 8) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x * 4));
            __m256i* t = reinterpret_cast<__m256i*>(target + x * 4);
            if (!untinted) {
                s = _mm256_packus_epi16(
                    divideBy255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tint16)),
                    divideBy255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tint16)));
            }
            // Unblended, or runs of solid pixels, replace the target; runs of clear ones leave
            // it.
            const __m256i alpha = _mm256_srli_epi32(s, 24);
            // Tests the alpha after tinting, so a picture faded by a below 255 has no solid pixels
            // left.
            if (!blend || _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, solidAlpha)) == -1) {
                _mm256_storeu_si256(t, s);
                continue;
            }
            // Must follow the unblended case, which stores clear pixels too. Mixed groups need no
            // masks here, since exact division returns the target unchanged at alpha 0 and the
            // source at 255.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
            const __m256i lo = _mm256_unpacklo_epi8(s, zero), hi = _mm256_unpackhi_epi8(s, zero);
            const __m256i d = _mm256_loadu_si256(t);
            _mm256_storeu_si256(
                t, _mm256_packus_epi16(blendExactly(lo, _mm256_unpacklo_epi8(d, zero)),
                                       blendExactly(hi, _mm256_unpackhi_epi8(d, zero))));
        }
    }
    return whole;
}

// `keep` must be at most 255, so that its products stay in divideBy255's range; `add` holds the
// amounts for each channel, lowest byte first. With keep 127 and add 50, a channel of 200 becomes
// 99 + 50 = 149.
WIDE int blendFillRowWide(unsigned char* target, int pixels, std::uint32_t keep,
                          const std::uint32_t add[4]) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(keep));
    const __m256i plus = _mm256_set_epi16(
        static_cast<short>(add[3]), static_cast<short>(add[2]), static_cast<short>(add[1]),
        static_cast<short>(add[0]), static_cast<short>(add[3]), static_cast<short>(add[2]),
        static_cast<short>(add[1]), static_cast<short>(add[0]), static_cast<short>(add[3]),
        static_cast<short>(add[2]), static_cast<short>(add[1]), static_cast<short>(add[0]),
        static_cast<short>(add[3]), static_cast<short>(add[2]), static_cast<short>(add[1]),
        static_cast<short>(add[0]));
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(target + x * 4);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_add_epi16(
            divideBy255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), weight)), plus);
        const __m256i hi = _mm256_add_epi16(
            divideBy255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), weight)), plus);
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// Gives what blendRowWide gives for a partly clear pixel, without reading a picture. It has no
// masks, so `s` must be neither clear nor solid: a solid 255 would come out as 254.
WIDE int blendConstantRowWide(unsigned char* target, int pixels, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    const std::array<short, 4> own = constantShares(s);
    const __m256i plus =
        _mm256_set_epi16(own[3], own[2], own[1], own[0], own[3], own[2], own[1], own[0], own[3],
                         own[2], own[1], own[0], own[3], own[2], own[1], own[0]);
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i* t = reinterpret_cast<__m256i*>(target + x * 4);
        const __m256i d = _mm256_loadu_si256(t);
        const __m256i lo = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), weight), 8), plus);
        const __m256i hi = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), weight), 8), plus);
        _mm256_storeu_si256(t, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

}  // namespace

bool available() {
    // The processor is asked once, at the first call, while the switch is read at every call.
    static const bool present = __builtin_cpu_supports("avx2");
    return present && g_enabled;
}

// Turning this on cannot bring in vectors the processor lacks, as available() needs both.
void setEnabled(bool enabled) {
    g_enabled = enabled;
}

// Built without the AVX2 attribute, so it can be called from ordinary code. The answer is also the
// index of the first pixel left to do.
int blendRow(const unsigned char* source, unsigned char* target, int pixels) {
    return blendRowWide(source, target, pixels);
}

int blendRows(const unsigned char* source, int sourcePitch, unsigned char* target, int targetPitch,
              int pixels, int rows) {
    return blendRowsWide(source, sourcePitch, target, targetPitch, pixels, rows);
}

int tintRows(const unsigned char* source, int sourcePitch, unsigned char* target, int targetPitch,
             int pixels, int rows, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
             bool blend) {
    return tintRowsWide(source, sourcePitch, target, targetPitch, pixels, rows, r, g, b, a, blend);
}

int blendFillRow(unsigned char* target, int pixels, std::uint32_t keep,
                 const std::uint32_t add[4]) {
    return blendFillRowWide(target, pixels, keep, add);
}

int blendConstantRow(unsigned char* target, int pixels, std::uint32_t s) {
    return blendConstantRowWide(target, pixels, s);
}

#else

bool available() {
    return false;
}
void setEnabled(bool) {}
// Answering 0 tells the caller that nothing was drawn, so its own loop starts from the first
// pixel.
int blendRow(const unsigned char*, unsigned char*, int) {
    return 0;
}
int blendRows(const unsigned char*, int, unsigned char*, int, int, int) {
    return 0;
}
int tintRows(const unsigned char*, int, unsigned char*, int, int, int, std::uint8_t, std::uint8_t,
             std::uint8_t, std::uint8_t, bool) {
    return 0;
}
int blendFillRow(unsigned char*, int, std::uint32_t, const std::uint32_t*) {
    return 0;
}
int blendConstantRow(unsigned char*, int, std::uint32_t) {
    return 0;
}

#endif

}  // namespace platform::wide_kernels
