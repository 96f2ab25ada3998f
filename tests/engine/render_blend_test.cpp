#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/core/pixel_layout.h"
#include "platform/core/surface_copy.h"
#include "tests/engine/surface_test_support.h"

namespace {

using surface_test::pixelsOf;
using surface_test::put;
using surface_test::surface;

std::uint32_t argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Each case runs with the blends four pixels at a time and, where the processor has the vectors,
// eight at a time.
class RenderBlend : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { platform::useWideVectors(GetParam()); }
    void TearDown() override { platform::useWideVectors(true); }
};

// Every opacity against every channel value, over backdrops across the range: the blend must
// give SDL's own blitter's pixels, bit for bit, so frames look the same either way.
TEST_P(RenderBlend, BlendingMatchesSdlsBlitterForEveryOpacityAndValue) {
    // Columns 0 to 255 at their own opacity, then runs of solid and of clear pixels.
    SDL_Surface* picture = surface(272, 256);
    for (int value = 0; value < 256; ++value)
        for (int x = 0; x < 272; ++x) {
            const int alpha = x < 256 ? x : x < 264 ? 255 : 0;
            put(picture, x, value, argb(alpha, value, 255 - value, value * 37 & 255));
        }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_Surface* bySdl = surface(300, 300);
    SDL_Surface* ours = surface(300, 300);
    static_assert(22 + 272 <= 300);
    for (int backdrop = 0; backdrop < 256; backdrop += 15) {
        const std::uint32_t behind =
            argb(backdrop * 53 & 255, backdrop, 255 - backdrop, backdrop * 91 & 255);
        SDL_SetClipRect(bySdl, nullptr);
        SDL_FillRect(bySdl, nullptr, behind);
        SDL_FillRect(ours, nullptr, behind);
        // Whole, and a part placed across the clip's corner.
        struct Copy {
            SDL_Rect part, at, clip;
        };
        for (const Copy& c : {Copy{{0, 0, 272, 256}, {22, 13, 272, 256}, {0, 0, 300, 300}},
                              Copy{{5, 7, 101, 99}, {-3, 40, 101, 99}, {10, 50, 37, 200}}}) {
            SDL_Rect at = c.at;
            SDL_Rect part = c.part;
            SDL_SetClipRect(bySdl, &c.clip);
            SDL_BlitSurface(picture, &part, bySdl, &at);
            platform::blendSurfacePart(*picture, c.part, *ours, c.at, c.clip);
        }
        ASSERT_TRUE(pixelsOf(bySdl) == pixelsOf(ours)) << "over backdrop " << backdrop;
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(picture);
}

// A picture of long and short runs of clear, solid, partly clear and one partly clear colour,
// row by row, blended by its runs whole and cut by clips at every kind of place within a run:
// SDL's pixels still.
TEST_P(RenderBlend, BlendingByRunsMatchesSdlsBlitter) {
    SDL_Surface* picture = surface(300, 160);
    std::mt19937 lot(16);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 300;) {
            const int kind = static_cast<int>(lot() % 4);
            const int length = static_cast<int>(lot() % 2 ? lot() % 8 + 1 : lot() % 150 + 1);
            const std::uint32_t colour = argb(static_cast<int>(lot() % 254 + 1), y, x & 255, 77);
            for (int end = std::min(300, x + length); x < end; ++x) {
                const int alpha = kind == 0   ? 0
                                  : kind == 1 ? 255
                                              : static_cast<int>(lot() % 254 + 1);
                put(picture, x, y, kind == 3 ? colour : argb(alpha, x & 255, y, (x * y) & 255));
            }
        }
    }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_Surface* bySdl = surface(400, 260);
    SDL_Surface* ours = surface(400, 260);
    const std::uint32_t behind = argb(200, 30, 140, 250);
    SDL_FillRect(bySdl, nullptr, behind);
    SDL_FillRect(ours, nullptr, behind);
    struct Copy {
        SDL_Rect part, at, clip;
    };
    for (const Copy& c : {Copy{{0, 0, 300, 160}, {50, 50, 300, 160}, {0, 0, 400, 260}},
                          Copy{{0, 0, 300, 160}, {-37, 120, 300, 160}, {0, 0, 400, 260}},
                          Copy{{0, 0, 300, 160}, {120, -20, 300, 160}, {131, 3, 201, 97}},
                          Copy{{13, 21, 250, 120}, {7, 9, 250, 120}, {20, 30, 333, 11}}}) {
        const platform::AlphaRuns runs = platform::alphaRunsOf(*picture, c.part);
        SDL_Rect at = c.at;
        SDL_Rect part = c.part;
        SDL_SetClipRect(bySdl, &c.clip);
        SDL_BlitSurface(picture, &part, bySdl, &at);
        platform::blendSurfacePart(*picture, c.part, *ours, c.at, c.clip, &runs);
        ASSERT_TRUE(pixelsOf(bySdl) == pixelsOf(ours))
            << "part at " << c.at.x << "," << c.at.y << " clipped to " << c.clip.x << ","
            << c.clip.y;
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(picture);
}

// Rows each of one partly clear colour, at every opacity, blended by their runs over a backdrop
// of every channel value: SDL's pixels.
TEST_P(RenderBlend, BlendingRunsOfOneColourMatchesSdlsBlitterForEveryOpacityAndValue) {
    SDL_Surface* picture = surface(256, 254);
    for (int y = 0; y < 254; ++y)
        for (int x = 0; x < 256; ++x)
            put(picture, x, y, argb(y + 1, y * 7 & 255, 255 - y, y * 31 & 255));
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_Surface* bySdl = surface(270, 254);
    SDL_Surface* ours = surface(270, 254);
    for (SDL_Surface* s : {bySdl, ours})
        for (int y = 0; y < 254; ++y)
            for (int x = 0; x < 270; ++x)
                put(s, x, y, argb(x & 255, 255 - (x & 255), x * 3 & 255, x * 5 & 255));
    const SDL_Rect part{0, 0, 256, 254};
    const platform::AlphaRuns runs = platform::alphaRunsOf(*picture, part);
    SDL_Rect at{9, 0, 256, 254}, from = part;
    SDL_BlitSurface(picture, &from, bySdl, &at);
    platform::blendSurfacePart(*picture, part, *ours, {9, 0, 256, 254}, {0, 0, 270, 254}, &runs);
    EXPECT_TRUE(pixelsOf(bySdl) == pixelsOf(ours));
    SDL_FreeSurface(ours);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(picture);
}

// The byte orders change as SDL's conversion changes them, for every byte in every place, on
// rows of every length the vectors leave a tail of.
TEST(PixelLayout, ConversionsGiveSdlsPixels) {
    for (const int pixels : {1, 3, 4, 7, 256 * 4 + 3}) {
        std::vector<unsigned char> engineLayout(static_cast<std::size_t>(pixels) * 4);
        std::vector<unsigned char> threeBytes(static_cast<std::size_t>(pixels) * 3);
        for (std::size_t i = 0; i < engineLayout.size(); ++i)
            engineLayout[i] = static_cast<unsigned char>(i * 7 + i / 4);
        for (std::size_t i = 0; i < threeBytes.size(); ++i)
            threeBytes[i] = static_cast<unsigned char>(i * 5 + i / 3);
        std::vector<unsigned char> bySdl(engineLayout.size()), ours(engineLayout.size());
        SDL_ConvertPixels(pixels, 1, SDL_PIXELFORMAT_RGBA32, engineLayout.data(), pixels * 4,
                          SDL_PIXELFORMAT_ARGB8888, bySdl.data(), pixels * 4);
        platform::swapRedAndBlue(engineLayout.data(), ours.data(),
                                 static_cast<std::size_t>(pixels));
        EXPECT_EQ(bySdl, ours) << pixels << " pixels to the renderer's layout";
        SDL_ConvertPixels(pixels, 1, SDL_PIXELFORMAT_RGB24, threeBytes.data(), pixels * 3,
                          SDL_PIXELFORMAT_RGBA32, bySdl.data(), pixels * 4);
        platform::addSolidAlpha(threeBytes.data(), ours.data(), static_cast<std::size_t>(pixels));
        EXPECT_EQ(bySdl, ours) << pixels << " pixels of three bytes";
    }
}

// Tinted, faded and scaled blits, of every alpha against every channel value, over backdrops
// across the range: SDL's general blitter's pixels, bit for bit. Scaled ones are sampled into a
// picture of their own first, as the backend keeps them.
TEST_P(RenderBlend, TintedFadedAndScaledBlitsMatchSdlsGeneralBlitter) {
    SDL_Surface* picture = surface(272, 256);
    for (int value = 0; value < 256; ++value)
        for (int x = 0; x < 272; ++x) {
            const int alpha = x < 256 ? x : x < 264 ? 255 : 0;
            put(picture, x, value, argb(alpha, value, 255 - value, value * 37 & 255));
        }
    SDL_Surface* bySdl = surface(300, 300);
    SDL_Surface* ours = surface(300, 300);
    struct Case {
        SDL_Color tint;
        bool blend;
        int w, h;  // the size drawn; the picture's own is 272 x 256
    };
    const Case cases[] = {
        {{108, 51, 101, 255}, true, 272, 256},  {{255, 255, 255, 100}, true, 272, 256},
        {{200, 10, 255, 37}, true, 272, 256},   {{108, 51, 101, 255}, false, 272, 256},
        {{255, 255, 255, 255}, true, 272, 225}, {{108, 51, 101, 160}, true, 239, 256},
        {{90, 200, 30, 255}, false, 250, 201},
    };
    for (const Case& c : cases) {
        const bool scaled = c.w != 272 || c.h != 256;
        SDL_Surface* sampled = surface(c.w, c.h);
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(picture, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(picture, 255);
        SDL_BlitScaled(picture, nullptr, sampled, nullptr);
        for (int backdrop = 0; backdrop < 256; backdrop += 51) {
            const std::uint32_t behind =
                argb(backdrop * 53 & 255, backdrop, 255 - backdrop, backdrop * 91 & 255);
            SDL_FillRect(bySdl, nullptr, behind);
            SDL_FillRect(ours, nullptr, behind);
            SDL_SetSurfaceBlendMode(picture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetSurfaceColorMod(picture, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetSurfaceAlphaMod(picture, c.tint.a);
            SDL_Rect at{14, 22, c.w, c.h};
            if (scaled) {
                SDL_BlitScaled(picture, nullptr, bySdl, &at);
            } else {
                SDL_BlitSurface(picture, nullptr, bySdl, &at);
            }
            platform::tintSurfacePart(scaled ? *sampled : *picture, {0, 0, c.w, c.h}, *ours,
                                      {14, 22, c.w, c.h}, {0, 0, 300, 300}, c.tint.r, c.tint.g,
                                      c.tint.b, c.tint.a, c.blend);
            ASSERT_TRUE(pixelsOf(bySdl) == pixelsOf(ours))
                << "tint " << int{c.tint.r} << "," << int{c.tint.g} << "," << int{c.tint.b}
                << " at " << int{c.tint.a} << (c.blend ? " blended" : " copied") << ", " << c.w
                << " x " << c.h << ", over backdrop " << backdrop;
        }
        SDL_FreeSurface(sampled);
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(picture);
}

// A blended fill of every opacity, in colours across the range, over backdrops holding every
// channel value: SDL's software renderer's pixels, bit for bit, cut by a clip and with widths
// that leave pixels over after the runs of four.
TEST_P(RenderBlend, BlendedFillsMatchSdlsFillForEveryOpacityAndValue) {
    SDL_Surface* bySdl = surface(259, 256);
    SDL_Surface* ours = surface(259, 256);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Rect clip{3, 0, 250, 256};
    SDL_RenderSetClipRect(renderer, &clip);
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int x = 0; x < 259; ++x)
            for (int y = 0; y < 256; ++y) {
                const std::uint32_t behind = argb(y, x & 255, 255 - (x & 255), (x * 37 + y) & 255);
                put(bySdl, x, y, behind);
                put(ours, x, y, behind);
            }
        const int r = alpha * 7 & 255, g = 255 - alpha, b = alpha * 91 & 255;
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(r), static_cast<Uint8>(g),
                               static_cast<Uint8>(b), static_cast<Uint8>(alpha));
        const SDL_Rect rect{1, 0, 257 - alpha % 3, 256};
        SDL_RenderFillRect(renderer, &rect);
        SDL_RenderFlush(renderer);
        platform::blendFillSurfaceRect(*ours, rect, clip, static_cast<std::uint8_t>(r),
                                       static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                                       static_cast<std::uint8_t>(alpha));
        ASSERT_TRUE(pixelsOf(bySdl) == pixelsOf(ours)) << "at opacity " << alpha;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(bySdl);
}

INSTANTIATE_TEST_SUITE_P(Vectors, RenderBlend, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "EightAtATime" : "FourAtATime";
                         });

}  // namespace
