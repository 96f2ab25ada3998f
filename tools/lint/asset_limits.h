#pragma once

// The ranges the validator holds asset files to: what the engine draws, number by number
// (engine/media/asset_limits.h; a test keeps the two tables equal). The tools stand apart from
// the engine, so the table is written out here again.
namespace lint::limits {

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

}  // namespace lint::limits
