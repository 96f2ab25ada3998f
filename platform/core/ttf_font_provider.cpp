#include "platform/core/ttf_font_provider.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "platform/core/mapped_file.h"
#include "platform/core/sdl_handles.h"

namespace platform {

namespace {

// SDL_ttf is initialised on first use and left running: fonts may outlive any provider, and
// closing them after TTF_Quit would be unsafe.
bool ensureTtf() {
    static bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        engine::log::error("font", std::string("SDL_ttf does not start: ") + TTF_GetError());
        return false;
    }();
    return ready;
}

class TtfFont : public engine::Font {
  public:
    // `file`, when set, holds the bytes the font reads its glyphs from.
    TtfFont(TTF_Font* font, std::string path, int pixelSize, std::shared_ptr<const MappedFile> file)
        : file_(std::move(file)), font_(font), path_(std::move(path)), pixelSize_(pixelSize) {
        ascent_ = static_cast<float>(TTF_FontAscent(font_));
        descent_ = static_cast<float>(-TTF_FontDescent(font_));
        lineHeight_ = static_cast<float>(std::max(TTF_FontLineSkip(font_), TTF_FontHeight(font_)));
    }
    ~TtfFont() override { TTF_CloseFont(font_); }

    std::string name() const override {
        auto slash = path_.rfind('/');
        return slash == std::string::npos ? path_ : path_.substr(slash + 1);
    }
    float pixelSize() const override { return static_cast<float>(pixelSize_); }
    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float lineHeight() const override { return lineHeight_; }

    float advance(char32_t c) const override {
        if (c < 0x20) return 0;
        if (auto it = advances_.find(c); it != advances_.end()) return it->second;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        float value = 0;
        if (TTF_GlyphMetrics32(font_, c, &minX, &maxX, &minY, &maxY, &advance) == 0)
            value = static_cast<float>(advance);
        advances_.emplace(c, value);
        return value;
    }

    std::optional<engine::GlyphBitmap> rasterize(char32_t c) const override {
        if (c < 0x20 || c == U' ' || c == U'\u3000' || c == U'\u00A0') return std::nullopt;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font_, c, &minX, &maxX, &minY, &maxY, &advance) != 0)
            return std::nullopt;
        SurfaceHandle rendered(TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255}));
        if (!rendered) return std::nullopt;
        SurfaceHandle surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
        rendered.reset();
        if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;

        engine::GlyphBitmap glyph;
        glyph.image.width = surface->w;
        glyph.image.height = surface->h;
        glyph.image.rgba.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
        bool ink = false;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                              static_cast<std::size_t>(y) * surface->pitch;
            std::uint8_t* out = &glyph.image.rgba[static_cast<std::size_t>(y) * surface->w * 4];
            for (int x = 0; x < surface->w; ++x) {
                // Always white: the label's colour tints it when drawn.
                out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
                out[x * 4 + 3] = row[x * 4 + 3];
                ink = ink || row[x * 4 + 3] != 0;
            }
        }
        if (!ink) return std::nullopt;
        // The picture is one line tall with the baseline at the font's ascent; a glyph that
        // reaches left of the pen widens it on that side.
        glyph.left = static_cast<float>(std::min(0, minX));
        glyph.top = ascent_;
        return glyph;
    }

  private:
    std::shared_ptr<const MappedFile> file_;  // outlives the font, which reads from it
    TTF_Font* font_;
    std::string path_;
    int pixelSize_;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    mutable std::unordered_map<char32_t, float> advances_;
};

}  // namespace

engine::Ref<engine::Font> TtfFontProvider::open(const std::string& filePath, int pixelSize) {
    if (!ensureTtf() || pixelSize <= 0) return nullptr;
    // Read from a mapping of the file shared by every size: through a file handle FreeType
    // seeks and reads a few bytes at a time, thousands of system calls by the first frame.
    std::shared_ptr<const MappedFile> file = MappedFile::open(filePath);
    TTF_Font* font = nullptr;
    if (file && file->size() <= static_cast<std::size_t>(INT32_MAX)) {
        SDL_RWops* bytes = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
        if (bytes) font = TTF_OpenFontRW(bytes, 1, pixelSize);
    } else {
        file = nullptr;
        font = TTF_OpenFont(filePath.c_str(), pixelSize);
    }
    if (!font) {
        engine::log::warn("font", "\"" + filePath + "\" does not open: " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return engine::make<TtfFont>(font, filePath, pixelSize, std::move(file));
}

void installTtfFontProvider() {
    engine::setFontProvider(std::make_unique<TtfFontProvider>());
}

}  // namespace platform
