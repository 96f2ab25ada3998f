// Bitmap fonts as the engine reads them: the .fnt text, every character and kerning pair it
// declares, and a label laid out and drawn in it (its pages stand in as pictures of a fixed
// size, so a glyph outside its page shows).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/media/asset_limits.h"
#include "engine/media/bitmap_font.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/bitmap_font_label.h"
#include "engine/scene/draw_context.h"
#include "engine/store/files.h"
#include "tests/fuzz/support/checking_backend.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

constexpr int kPageSide = 128;
constexpr std::size_t kMostSampleChars = 400;

fuzz::ScratchDir& scratch() {
    static fuzz::ScratchDir dir;
    return dir;
}

// The code points of the font's "char" lines, in file order, read loosely.
std::vector<char32_t> declaredIds(std::string_view text) {
    std::vector<char32_t> ids;
    for (std::size_t at = text.find("id=");
         at != std::string_view::npos && ids.size() < kMostSampleChars;
         at = text.find("id=", at + 3)) {
        unsigned long v = 0;
        std::size_t i = at + 3;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 0x110000)
            v = v * 10 + static_cast<unsigned long>(text[i++] - '0');
        if (v < 0x110000) ids.push_back(static_cast<char32_t>(v));
    }
    return ids;
}

void checkFont(const engine::BitmapFont& font, const std::vector<char32_t>& ids) {
    FUZZ_CHECK(font.size() >= 1 && font.size() <= engine::limits::kMostFontSize);
    FUZZ_CHECK(font.lineHeight() >= 1 && font.lineHeight() <= engine::limits::kMostFontSize);
    FUZZ_CHECK(font.base() >= 0 && font.base() <= engine::limits::kMostFontSize);
    FUZZ_CHECK(font.glyphCount() >= 1 &&
               font.glyphCount() <= static_cast<std::size_t>(engine::limits::kMostFontGlyphs));
    FUZZ_CHECK(font.pageFiles().size() <= static_cast<std::size_t>(engine::limits::kMostFontPages));
    char32_t previous = 0;
    for (char32_t id : ids) {
        if (const engine::BitmapGlyph* g = font.glyph(id)) {
            FUZZ_CHECK(g->x >= 0 && g->y >= 0);
            FUZZ_CHECK(g->width >= 0 && g->width <= engine::limits::kMostGlyphSide);
            FUZZ_CHECK(g->height >= 0 && g->height <= engine::limits::kMostGlyphSide);
            FUZZ_CHECK(g->page >= 0 && g->page < engine::limits::kMostFontPages);
        }
        const int kerning = font.kerning(previous, id);
        FUZZ_CHECK(std::abs(kerning) <= engine::limits::kMostGlyphOffset);
        previous = id;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    engine::files().setAssetsRoot(scratch().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytes(data, size);
    std::string error;
    engine::Ref<engine::BitmapFont> font = engine::BitmapFont::parse(text, "fonts/", &error);
    if (!font) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::vector<char32_t> ids = declaredIds(text);
    checkFont(*font, ids);

    // The same file as a label loads it, with its pages as pictures made in memory.
    scratch().clear();
    std::filesystem::create_directories(scratch().file("fonts"));
    scratch().write("fonts/font.fnt", text);
    for (const std::string& page : font->pageFiles()) {
        if (page.empty()) continue;
        engine::Image image;
        image.width = image.height = kPageSide;
        image.rgba.assign(static_cast<std::size_t>(kPageSide) * kPageSide * 4, 255);
        engine::textureCache().put(page, engine::make<engine::Texture>(page, std::move(image)));
    }
    std::string sample;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        engine::appendUtf8(sample, ids[i]);
        if (i % 17 == 16) sample += '\n';
    }
    // Text of any bytes, valid UTF-8 or not, as a label may be handed.
    sample += text.substr(0, 64);

    auto label = engine::BitmapFontLabel::create(sample, "fonts/font.fnt");
    FUZZ_CHECK(label->font() != nullptr);
    const engine::Size extent = label->contentSize();
    FUZZ_CHECK(std::isfinite(extent.width) && std::isfinite(extent.height));
    FUZZ_CHECK(extent.width >= 0 && extent.height >= 0);
    fuzz::CheckingBackend backend;
    engine::DrawContext context(&backend);
    backend.beginFrame({});
    label->draw(context, engine::Affine{});
    backend.endFrame();

    engine::clearBitmapFonts();
    engine::textureCache().clear();
    return 0;
}
