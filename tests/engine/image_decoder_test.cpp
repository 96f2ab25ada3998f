// Pictures that are cut short or declare more pixels than the game draws do not decode; the
// texture cache then logs once and draws its placeholder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/sdl_image_decoder.h"

namespace {

std::vector<unsigned char> builtPicture(const std::string& name) {
    std::ifstream in(std::string(POEMGRID_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The CRC-32 a PNG chunk carries over its type and data.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

TEST(ImageDecoder, APictureCutShortOrTooLargeDoesNotDecode) {
    platform::SdlImageDecoder decoder;
    for (const char* name : {"clsrw/abg1.jpg", "up1.png"}) {
        std::vector<unsigned char> whole = builtPicture(name);
        ASSERT_GT(whole.size(), 100u) << name << ": build the content first";
        EXPECT_TRUE(decoder.decode(whole)) << name;
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + whole.size() * 2 / 3);
        EXPECT_FALSE(decoder.decode(cut)) << name << " cut short";
    }
    // A sound PNG header that declares 30 000 x 30 000 pixels (3.6 GB decoded).
    std::vector<unsigned char> huge = builtPicture("up1.png");
    for (int at : {16, 20}) {
        huge[at] = 0x00, huge[at + 1] = 0x00, huge[at + 2] = 0x75, huge[at + 3] = 0x30;
    }
    const std::uint32_t crc = crc32(&huge[12], 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    EXPECT_FALSE(decoder.decode(huge));
}

}  // namespace
