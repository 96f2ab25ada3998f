/*
 * Gives each font a glyph atlas on first request and stamps requests from one shared counter, so
 * the font cache can order atlases by last use. It also holds the installed font provider.
 */
#include "engine/media/font.h"

#include "engine/media/font_cache.h"
#include "engine/media/glyph_atlas.h"

namespace engine {

Font::Font() = default;
// Defined here because destroying the unique_ptr needs the complete GlyphAtlas type, which the
// header only declares.
Font::~Font() = default;

namespace {
unsigned long long atlasUses = 0;
}  // namespace

GlyphAtlas& Font::glyphAtlas() {
    atlasLastUse_ = ++atlasUses;
    if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>(*this);
    return *atlas_;
}

unsigned long long Font::glyphAtlasUses() {
    return atlasUses;
}

std::size_t Font::glyphAtlasBytes() const {
    return atlas_ ? atlas_->bytes() : 0;
}

void Font::releaseGlyphAtlas() {
    atlas_.reset();
}

namespace {
std::unique_ptr<FontProvider>& currentProvider() {
    static std::unique_ptr<FontProvider> provider;
    return provider;
}
}  // namespace

void setFontProvider(std::unique_ptr<FontProvider> provider) {
    currentProvider() = std::move(provider);
    fontCache().clear();
}

FontProvider* fontProvider() {
    return currentProvider().get();
}

}  // namespace engine
