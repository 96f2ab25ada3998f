#pragma once

#include <set>
#include <string>

// Full decoders for the files the game reads: each reads the whole file the way the game's
// libraries would and says what is wrong, or "" when every byte of it decodes. A truncated or
// damaged file fails here even where its header alone looks sound.
namespace lint {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// A PNG or a JPEG (told by its first bytes), every row decoded, no larger than the game draws.
std::string decodePicture(const std::string& path, PictureSize& size);
// A TrueType font or collection: every table inside the file with its checksum right, every
// face opened, every glyph's outline loaded.
std::string decodeFont(const std::string& path);
// The characters the first face of a font draws (its character map); empty when the file does
// not open as a font.
std::set<char32_t> fontCharacters(const std::string& path);
// An MP3 stream: every frame whole from the first to the last byte, and the audio decoded.
std::string decodeMp3(const std::string& path);

}  // namespace lint
