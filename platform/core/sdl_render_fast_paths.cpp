// The software renderer's fast paths of the SDL backend: where SDL's own copy or blend is slow
// or missing, the backend draws straight into the headless surface, or from copies it made
// once, with exactly the pixels SDL would give.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/media/texture.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/core/sdl_render_internal.h"
#include "platform/core/surface_copy.h"

namespace platform {

using engine::Color4;
using sdl_render::isScreenAligned;
using sdl_render::kOpaquePicture;
using sdl_render::kPixelFormat;
using sdl_render::kSolidPixelFormat;

namespace {
bool everyPixelOpaque(const engine::Image& image, int x, int y, int w, int h) {
    x = std::max(0, x);
    y = std::max(0, y);
    const int right = std::min(image.width, x + w), bottom = std::min(image.height, y + h);
    if (right <= x || bottom <= y) return false;
    for (int row = y; row < bottom; ++row) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(row) * image.width + x) * 4];
        for (int col = x; col < right; ++col, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}
}  // namespace

SDL_Texture* SdlRenderBackend::solidCopyFor(const engine::Texture& texture) {
    if (auto it = uploads_->solidCopies.find(&texture); it != uploads_->solidCopies.end())
        return it->second;
    const engine::Image& image = texture.image();
    SDL_Texture* copy = SDL_CreateTexture(renderer_, kSolidPixelFormat, SDL_TEXTUREACCESS_STATIC,
                                          image.width, image.height);
    if (!copy) return nullptr;
    uploadScratch_.resize(image.rgba.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                      image.width * 4, kSolidPixelFormat, uploadScratch_.data(), image.width * 4);
    SDL_UpdateTexture(copy, nullptr, uploadScratch_.data(), image.width * 4);
    uploads_->solidCopies.emplace(&texture, copy);
    return copy;
}

const SdlRenderBackend::FadedCopy* SdlRenderBackend::fadedCopyFor(const engine::Texture& texture,
                                                                  const SDL_Rect& part,
                                                                  const SDL_Rect& at,
                                                                  std::uint8_t alpha) {
    constexpr int kLargestSide = 64;
    constexpr std::size_t kMostCopies = 4096;
    if (!softwareRenderer_) return nullptr;
    if (part.w > kLargestSide || part.h > kLargestSide || at.w > kLargestSide ||
        at.h > kLargestSide || at.w <= 0 || at.h <= 0)
        return nullptr;
    // SDL scales a copy that the clip cuts from a shifted source; only whole copies match.
    const PixelRect& clip = clips_.back();
    if (at.x < clip.x || at.y < clip.y || at.x + at.w > clip.x + clip.w ||
        at.y + at.h > clip.y + clip.h)
        return nullptr;
    const auto field = [](int v) { return static_cast<std::uint64_t>(v & 0xFFFF); };
    const Uploads::FadedKey key{
        &texture, field(part.x) | field(part.y) << 16 | field(part.w) << 32 | field(part.h) << 48,
        at.w, at.h, alpha};
    if (auto it = uploads_->fadedCopies.find(key); it != uploads_->fadedCopies.end())
        return &it->second;
    if (uploads_->fadedCopies.size() >= kMostCopies) uploads_->forgetFadedCopies();

    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return nullptr;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, kPixelFormat);
    if (!scaled) return nullptr;
    // Scaled and faded by the blitter that would otherwise blend it, without the blending.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(source, alpha);
    SDL_Rect from = part, to{0, 0, at.w, at.h};
    SDL_BlitScaled(source, &from, scaled, &to);
    SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer_, scaled);
    if (!copy) {
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return &uploads_->fadedCopies.emplace(key, FadedCopy{copy, scaled}).first->second;
}

SDL_Surface* SdlRenderBackend::sourceSurfaceFor(const engine::Texture& texture) {
    SDL_Surface*& source = uploads_->sourceSurfaces[&texture];
    if (source) return source;
    const engine::Image& image = texture.image();
    source = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, kPixelFormat);
    if (!source) return nullptr;
    // Converted as the upload is, so both hold the same pixels.
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                      image.width * 4, kPixelFormat, source->pixels, source->pitch);
    return source;
}

bool SdlRenderBackend::drawStraight(const engine::Texture& texture, const SDL_Rect& part,
                                    const SDL_FRect& at, bool blend) {
    if (!drawStraight_) return false;
    // SDL truncates a copy's place to whole pixels and copies unscaled only when the sizes
    // match; whole-pixel places of the part's own size are the ones sure to match it.
    const auto whole = [](float v) { return std::nearbyint(v) == v; };
    if (!whole(at.x) || !whole(at.y) || at.w != static_cast<float>(part.w) ||
        at.h != static_cast<float>(part.h))
        return false;
    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return false;
    return drawStraight(*source, part,
                        SDL_Rect{static_cast<int>(at.x), static_cast<int>(at.y), part.w, part.h},
                        blend);
}

bool SdlRenderBackend::drawStraight(const SDL_Surface& source, const SDL_Rect& part,
                                    const SDL_Rect& at, bool blend) {
    if (!drawStraight_) return false;
    // Whatever SDL still holds to draw goes first, so the order stays.
    SDL_RenderFlush(renderer_);
    const PixelRect& top = clips_.back();
    const SDL_Rect clip{top.x, top.y, top.w, top.h};
    if (blend) {
        blendSurfacePart(source, part, *softwareSurface_, at, clip);
    } else {
        copySurfacePart(source, part, *softwareSurface_, at, clip);
    }
    return true;
}

bool SdlRenderBackend::coversTargetOpaquely(const SDL_Vertex* q) const {
    if (!isScreenAligned(q) || q[0].color.a != 255) return false;
    const float w = static_cast<float>(mapping_.outputWidth);
    const float h = static_cast<float>(mapping_.outputHeight);
    const float x0 = std::min(q[0].position.x, q[2].position.x);
    const float x1 = std::max(q[0].position.x, q[2].position.x);
    const float y0 = std::min(q[0].position.y, q[2].position.y);
    const float y1 = std::max(q[0].position.y, q[2].position.y);
    const PixelRect& clip = clips_.back();
    return x0 == 0 && y0 == 0 && x1 == w && y1 == h && clip.x == 0 && clip.y == 0 &&
           clip.w == mapping_.outputWidth && clip.h == mapping_.outputHeight;
}

bool SdlRenderBackend::fillStraight(const SDL_FRect& rect, Color4 color, bool clipped) {
    if (!drawStraight_ || (clipped && clips_.empty())) return false;
    SDL_RenderFlush(renderer_);
    // Placed as SDL places a fill: corner and size cut to whole pixels, at least one wide.
    const SDL_Rect at{static_cast<int>(rect.x), static_cast<int>(rect.y),
                      std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    const PixelRect top =
        clipped ? clips_.back() : PixelRect{0, 0, softwareSurface_->w, softwareSurface_->h};
    const SDL_Rect clip{top.x, top.y, top.w, top.h};
    // A clear writes its colour as it is; a fill blends by its opacity.
    if (!clipped || color.a == 255) {
        fillSurfaceRect(*softwareSurface_, at, clip,
                        SDL_MapRGBA(softwareSurface_->format, color.r, color.g, color.b, color.a));
    } else if (color.a != 0) {
        blendFillSurfaceRect(*softwareSurface_, at, clip, color.r, color.g, color.b, color.a);
    }
    return true;
}

bool SdlRenderBackend::isOpaquePart(const engine::Texture& texture, SDL_Texture* sdlTexture,
                                    const SDL_Rect& part) {
    if (SDL_GetTextureUserData(sdlTexture) == &kOpaquePicture) return true;
    const auto field = [](int v) { return static_cast<std::uint64_t>(v & 0xFFFF); };
    const std::uint64_t key =
        field(part.x) | field(part.y) << 16 | field(part.w) << 32 | field(part.h) << 48;
    auto& parts = uploads_->opaqueParts[&texture];
    if (auto it = parts.find(key); it != parts.end()) return it->second;
    const bool opaque = everyPixelOpaque(texture.image(), part.x, part.y, part.w, part.h);
    parts.emplace(key, opaque);
    return opaque;
}

}  // namespace platform
