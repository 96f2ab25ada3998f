// The validator holds the built assets to the ranges the engine's loaders draw: one table each
// side of the house's wall, kept equal here.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/media/asset_limits.h"
#include "tools/lint/asset_limits.h"

namespace {

TEST(AssetLimits, TheValidatorAndTheEngineBoundTheSameNumbers) {
    namespace e = engine::limits;
    namespace l = lint::limits;
    EXPECT_EQ(e::kMostPictureSide, l::kMostPictureSide);
    EXPECT_EQ(e::kMostPicturePixels, l::kMostPicturePixels);
    EXPECT_EQ(e::kMostFontPages, l::kMostFontPages);
    EXPECT_EQ(e::kMostFontGlyphs, l::kMostFontGlyphs);
    EXPECT_EQ(e::kMostFontSize, l::kMostFontSize);
    EXPECT_EQ(e::kMostGlyphSide, l::kMostGlyphSide);
    EXPECT_EQ(e::kMostGlyphOffset, l::kMostGlyphOffset);
    ASSERT_EQ(std::size(e::kParticleRanges), std::size(l::kParticleRanges));
    for (std::size_t i = 0; i < std::size(e::kParticleRanges); ++i) {
        EXPECT_STREQ(e::kParticleRanges[i].key, l::kParticleRanges[i].key);
        EXPECT_EQ(e::kParticleRanges[i].least, l::kParticleRanges[i].least);
        EXPECT_EQ(e::kParticleRanges[i].most, l::kParticleRanges[i].most);
    }
}

}  // namespace
