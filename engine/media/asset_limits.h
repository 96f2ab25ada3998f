#pragma once

// What the engine draws from asset files, number by number. Each loader brings a value outside
// its range back inside (or leaves the thing out) with a warning, so a damaged file can neither
// stall a frame nor overflow arithmetic; the content validator holds the built assets to the
// same ranges (tools/lint/asset_limits.h, kept equal by a test).
namespace engine::limits {

// Pictures: larger ones are not decoded at all.
inline constexpr int kMostPictureSide = 4096;
inline constexpr long long kMostPicturePixels = 4096LL * 4096;

// Particle descriptions: the range of each number ("gravity" and "spread" for each part,
// colours for each channel).
struct Range {
    const char* key;
    double least;
    double most;
};
inline constexpr Range kParticleRanges[] = {
    {"capacity", 0, 1000},        {"rate", 0, 1000},
    {"duration", -1, 3600},       {"life", 0, 60},
    {"lifeJitter", 0, 60},        {"speed", -10000, 10000},
    {"speedJitter", 0, 10000},    {"direction", -3600, 3600},
    {"directionJitter", 0, 3600}, {"gravity", -10000, 10000},
    {"spread", 0, 4096},          {"sizeFrom", 0, 1024},
    {"sizeTo", 0, 1024},          {"spinFrom", -36000, 36000},
    {"spinTo", -36000, 36000},    {"colorFrom", 0, 255},
    {"colorTo", 0, 255},
};

// Bitmap fonts.
inline constexpr int kMostFontPages = 64;
inline constexpr int kMostFontGlyphs = 70000;
inline constexpr int kMostFontSize = 1024;     // size, lineHeight, base
inline constexpr int kMostGlyphSide = 1024;    // a glyph's width and height
inline constexpr int kMostGlyphOffset = 1024;  // xoffset, yoffset, xadvance, kerning, either way

}  // namespace engine::limits
