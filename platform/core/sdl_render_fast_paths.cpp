// The software renderer's fast paths of the SDL backend: where SDL's own copy or blend is slow
// or missing, the backend draws straight into the headless surface, or from copies it made
// once, with exactly the pixels SDL would give.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/media/texture.h"
#include "platform/core/pixel_layout.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/core/sdl_render_internal.h"
#include "platform/core/surface_copy.h"
#include "platform/core/surface_triangle.h"

namespace platform {

using engine::Color4;
using sdl_render::isScreenAligned;
using sdl_render::kPixelFormat;
using sdl_render::packedRect;

namespace {
bool everyPixelOpaque(const engine::Image& image, int x, int y, int w, int h) {
    x = std::max(0, x);
    y = std::max(0, y);
    const int right = std::min(image.width, x + w), bottom = std::min(image.height, y + h);
    if (right <= x || bottom <= y) return false;
    for (int row = y; row < bottom; ++row) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(row) * image.width + x) * 4];
        int col = x;
#if defined(__SSE2__)
        // Four alphas at a time: a full-screen picture is looked at whole once.
        const __m128i solid = _mm_set1_epi8(static_cast<char>(0xFF));
        for (; col + 4 <= right; col += 4, p += 16) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(four, solid)) & 0x8888) != 0x8888) return false;
        }
#endif
        for (; col < right; ++col, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}
}  // namespace

SDL_Surface* SdlRenderBackend::sourceSurfaceFor(const engine::Texture& constTexture) {
    // The picture's own pixels, put in the renderer's order in place: no copy of them is kept.
    auto& texture = const_cast<engine::Texture&>(constTexture);
    if (!sdl_render::holdsEveryPixel(texture)) return nullptr;
    const int w = texture.width(), h = texture.height();
    // Put in order before the record is looked at: reordered, the texture has the record of
    // what was made from the other order dropped.
    std::uint8_t* pixels = texture.pixelsIn(engine::PixelOrder::Bgra);
    Picture& picture = pictureFor(texture);
    if (picture.pixelsVersion != texture.version()) {
        // Changed pixels: what was made from the old ones goes, drawn first where it is still
        // to be drawn.
        uploads_->settle();
        uploads_->forgetScaledCopiesOf(&texture);
        picture.alphaRuns.clear();
        picture.shapes.clear();
        picture.pixels.reset();
    }
    if (picture.pixels &&
        (picture.pixels->pixels != pixels || picture.pixels->w != w || picture.pixels->h != h))
        picture.pixels.reset();
    if (!picture.pixels)
        picture.pixels.reset(
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, kPixelFormat));
    if (!picture.pixels) return nullptr;
    picture.pixelsVersion = texture.version();
    return picture.pixels.get();
}

bool SdlRenderBackend::drawStraight(const engine::Texture& texture, const SDL_Rect& part,
                                    const SDL_FRect& dst, const SDL_Color& colour, bool blend) {
    if (!drawStraight_) return false;
    // SDL cuts a part that reaches past the picture before it scales, which changes the scale.
    if (part.x < 0 || part.y < 0 || part.x + part.w > texture.width() ||
        part.y + part.h > texture.height())
        return false;
    // Placed as SDL places a copy: corner and size cut to whole pixels, then scaled when the
    // size is not the part's.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (at.w <= 0 || at.h <= 0) return true;
    const bool scaled = at.w != part.w || at.h != part.h;
    const bool tinted = colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255;
    const PixelRect& top = clips_.back();
    const SDL_Rect clip{top.x, top.y, top.w, top.h};
    // A scaled copy that lies wholly on the target SDL cuts by the clip from a shifted source,
    // which only a whole copy matches; one that reaches past the target's edge it scales whole
    // first, into a picture of its own, then cuts and draws like an unscaled one.
    const bool onTarget = at.x >= 0 && at.y >= 0 && at.x + at.w <= softwareSurface_->w &&
                          at.y + at.h <= softwareSurface_->h;
    const bool withinClip = at.x >= clip.x && at.y >= clip.y && at.x + at.w <= clip.x + clip.w &&
                            at.y + at.h <= clip.y + clip.h;
    if (scaled && onTarget && !withinClip) return false;
    const PartShape* scaledShape = nullptr;
    SDL_Surface* source =
        scaled ? scaledCopyFor(texture, part, at.w, at.h, scaledShape) : sourceSurfaceFor(texture);
    if (!source) return false;
    const SDL_Rect from = scaled ? SDL_Rect{0, 0, at.w, at.h} : part;
    SurfaceDrawing drawing;
    drawing.source = source;
    drawing.part = from;
    drawing.at = at;
    drawing.clip = clip;
    // Where a blend writes whatever was under it, and where it writes at all.
    const auto takeShape = [&](const PartShape* shape) {
        if (!shape) return;
        drawing.solid = {shape->solid.x, shape->solid.y, shape->solid.w, shape->solid.h};
        drawing.trimmed = true;
        drawing.drawn = {shape->drawn.x, shape->drawn.y, shape->drawn.w, shape->drawn.h};
        drawing.solidRows = shape->solidRows.empty() ? nullptr : shape->solidRows.data();
    };
    if (!blend && !tinted) {
        drawing.kind = SurfaceDrawing::Kind::kCopy;
    } else if (!tinted && !(scaled && onTarget)) {
        drawing.kind = SurfaceDrawing::Kind::kBlend;
        drawing.runs = scaled ? nullptr : alphaRunsFor(texture, part);
        if (drawing.runs) {
            const SolidRect& solid = drawing.runs->solid;
            drawing.solid = {solid.x, solid.y, solid.w, solid.h};
        } else {
            takeShape(scaled ? scaledShape : shapeOfPart(texture, part));
        }
    } else {
        // What SDL's general blitter does, which tints, fades and scales.
        drawing.kind = SurfaceDrawing::Kind::kTint;
        drawing.r = colour.r;
        drawing.g = colour.g;
        drawing.b = colour.b;
        drawing.a = colour.a;
        drawing.blend = blend;
        if (blend) {
            takeShape(scaled ? scaledShape : shapeOfPart(texture, part));
            // Solid pixels drawn at full opacity stay solid whatever their tint; faded, none
            // is.
            if (colour.a != 255) {
                drawing.solid = {0, 0, 0, 0};
                drawing.solidRows = nullptr;
            }
        }
    }
    drawLater(drawing);
    return true;
}

const PartShape* SdlRenderBackend::shapeOfPart(const engine::Texture& texture,
                                               const SDL_Rect& part) {
    constexpr std::size_t kMostParts = 256;
    if (part.w * part.h < DeferredDrawings::kSmallestHider) return nullptr;
    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return nullptr;
    auto& shapes = pictureFor(texture).shapes;
    const std::uint64_t key = packedRect(part);
    if (auto it = shapes.find(key); it != shapes.end()) return &it->second;
    if (shapes.size() >= kMostParts) {
        // Kept drawings may point into them.
        uploads_->settle();
        shapes.clear();
    }
    return &shapes.emplace(key, shapeOf(*source, part)).first->second;
}

void SdlRenderBackend::drawLater(const SurfaceDrawing& drawing) {
    // Whatever SDL still holds to draw goes first, so the order stays.
    SDL_RenderFlush(renderer_);
    if (uploads_->pendingTarget != softwareSurface_) {
        uploads_->settle();
        uploads_->pendingTarget = softwareSurface_;
    }
    uploads_->pending.add(drawing);
}

const AlphaRuns* SdlRenderBackend::alphaRunsFor(const engine::Texture& texture,
                                                const SDL_Rect& part) {
    constexpr int kSmallest = 128 * 128;
    constexpr std::size_t kMostParts = 256;
    if (part.w * part.h < kSmallest) return nullptr;
    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return nullptr;
    auto& runs = pictureFor(texture).alphaRuns;
    const std::uint64_t key = packedRect(part);
    if (auto it = runs.find(key); it != runs.end()) return &it->second;
    if (runs.size() >= kMostParts) {
        uploads_->settle();
        runs.clear();
    }
    return &runs.emplace(key, alphaRunsOf(*source, part)).first->second;
}

SDL_Surface* SdlRenderBackend::scaledCopyFor(const engine::Texture& texture, const SDL_Rect& part,
                                             int w, int h, const PartShape*& shape) {
    constexpr std::size_t kMostBytes = 8u << 20;
    constexpr std::size_t kMostCopies = 4096;
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes > kMostBytes / 8) return nullptr;
    // Brings the picture's pixels up to date first, which drops copies of older ones.
    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return nullptr;
    const Uploads::CopyKey key{&texture, packedRect(part), w, h};
    if (auto it = uploads_->scaledCopies.find(key); it != uploads_->scaledCopies.end()) {
        if (it->second.shaped) shape = &it->second.shape;
        return it->second.pixels.get();
    }
    // The first time, SDL draws it: a picture drawn once at a size is not worth a copy.
    if (uploads_->askedOnce.size() >= kMostCopies) uploads_->askedOnce.clear();
    if (uploads_->askedOnce.insert(key).second) return nullptr;
    if (uploads_->scaledBytes + bytes > kMostBytes || uploads_->scaledCopies.size() >= kMostCopies)
        uploads_->forgetScaledCopies();

    SurfaceHandle copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixelFormat));
    if (!copy) return nullptr;
    // Sampled by SDL's own stretch, as its scaled blitters sample.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect from = part, to{0, 0, w, h};
    SDL_BlitScaled(source, &from, copy.get(), &to);
    uploads_->scaledBytes += bytes;
    SDL_Surface* made = copy.get();
    Uploads::ScaledCopy& kept = uploads_->scaledCopies[key];
    kept.pixels = std::move(copy);
    if (w * h >= DeferredDrawings::kSmallestHider) {
        kept.shape = shapeOf(*made, {0, 0, w, h});
        kept.shaped = true;
        shape = &kept.shape;
    }
    return made;
}

bool SdlRenderBackend::drawTrianglesStraight(const engine::Texture& texture,
                                             const SDL_Vertex* vertices, const int* indices,
                                             int indexCount, bool blend) {
    if (!drawStraight_ || clips_.empty() || indexCount % 3 != 0) return false;
    SDL_Surface* source = sourceSurfaceFor(texture);
    if (!source) return false;
    // Kept as SDL's software renderer keeps a corner: the place cut to a whole pixel and
    // doubled, the texture coordinate times the picture's size, cut.
    const auto corner = [&](const SDL_Vertex& v) {
        return TriangleCorner{static_cast<int>(v.position.x) * 2,
                              static_cast<int>(v.position.y) * 2,
                              static_cast<int>(v.tex_coord.x * static_cast<float>(source->w)),
                              static_cast<int>(v.tex_coord.y * static_cast<float>(source->h))};
    };
    constexpr float kFar = 1 << 13;
    for (int i = 0; i < indexCount; i += 3) {
        const SDL_Vertex &v0 = vertices[indices[i]], &v1 = vertices[indices[i + 1]],
                         &v2 = vertices[indices[i + 2]];
        // One colour for the whole triangle; SDL blends colours across the others.
        if (std::memcmp(&v0.color, &v1.color, sizeof(SDL_Color)) != 0 ||
            std::memcmp(&v0.color, &v2.color, sizeof(SDL_Color)) != 0)
            return false;
        for (const SDL_Vertex* v : {&v0, &v1, &v2})
            if (!(std::fabs(v->position.x) < kFar && std::fabs(v->position.y) < kFar &&
                  std::fabs(v->tex_coord.x) <= 1 && std::fabs(v->tex_coord.y) <= 1))
                return false;
        if (!canDrawTriangleStraight(*source, corner(v0), corner(v1), corner(v2))) return false;
    }
    const PixelRect& top = clips_.back();
    SurfaceDrawing drawing;
    drawing.kind = SurfaceDrawing::Kind::kTriangle;
    drawing.source = source;
    drawing.clip = {top.x, top.y, top.w, top.h};
    drawing.blend = blend;
    for (int i = 0; i < indexCount; i += 3) {
        const SDL_Vertex &v0 = vertices[indices[i]], &v1 = vertices[indices[i + 1]],
                         &v2 = vertices[indices[i + 2]];
        drawing.corners[0] = corner(v0);
        drawing.corners[1] = corner(v1);
        drawing.corners[2] = corner(v2);
        drawing.r = v0.color.r;
        drawing.g = v0.color.g;
        drawing.b = v0.color.b;
        drawing.a = v0.color.a;
        drawLater(drawing);
    }
    return true;
}

bool SdlRenderBackend::coversTargetOpaquely(const SDL_Vertex* q) const {
    if (!isScreenAligned(q) || q[0].color.a != 255) return false;
    const float x0 = std::min(q[0].position.x, q[2].position.x);
    const float x1 = std::max(q[0].position.x, q[2].position.x);
    const float y0 = std::min(q[0].position.y, q[2].position.y);
    const float y1 = std::max(q[0].position.y, q[2].position.y);
    return coversTarget({x0, y0, x1 - x0, y1 - y0});
}

bool SdlRenderBackend::coversTarget(const SDL_FRect& rect) const {
    // Placed on whole pixels as SDL places a copy or a fill.
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    const PixelRect& clip = clips_.back();
    return x <= 0 && y <= 0 && x + w >= mapping_.outputWidth && y + h >= mapping_.outputHeight &&
           clip.x == 0 && clip.y == 0 && clip.w == mapping_.outputWidth &&
           clip.h == mapping_.outputHeight;
}

bool SdlRenderBackend::fillStraight(const SDL_FRect& rect, Color4 color, bool clipped) {
    if (!drawStraight_ || (clipped && clips_.empty())) return false;
    // Placed as SDL places a fill: corner and size cut to whole pixels, at least one wide.
    const SDL_Rect at{static_cast<int>(rect.x), static_cast<int>(rect.y),
                      std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    const PixelRect top =
        clipped ? clips_.back() : PixelRect{0, 0, softwareSurface_->w, softwareSurface_->h};
    const SDL_Rect clip{top.x, top.y, top.w, top.h};
    // A clear writes its colour as it is; a fill blends by its opacity.
    SurfaceDrawing drawing;
    drawing.at = at;
    drawing.clip = clip;
    if (!clipped || color.a == 255) {
        drawing.kind = SurfaceDrawing::Kind::kFill;
        drawing.pixel = SDL_MapRGBA(softwareSurface_->format, color.r, color.g, color.b, color.a);
    } else if (color.a != 0) {
        drawing.kind = SurfaceDrawing::Kind::kBlendFill;
        drawing.r = color.r;
        drawing.g = color.g;
        drawing.b = color.b;
        drawing.a = color.a;
    } else {
        return true;
    }
    drawLater(drawing);
    return true;
}

bool SdlRenderBackend::isOpaquePicture(const engine::Texture& texture) {
    Picture& picture = pictureFor(texture);
    if (picture.factsVersion != texture.version()) {
        // Alpha is the fourth byte in either order.
        const engine::Image& image = texture.heldPixels();
        picture.factsVersion = texture.version();
        picture.opaque = everyPixelOpaque(image, 0, 0, image.width, image.height);
        picture.opaqueParts.clear();
    }
    return picture.opaque;
}

bool SdlRenderBackend::isOpaquePart(const engine::Texture& texture, const SDL_Rect& part) {
    if (isOpaquePicture(texture)) return true;
    auto& parts = pictureFor(texture).opaqueParts;
    const std::uint64_t key = packedRect(part);
    if (auto it = parts.find(key); it != parts.end()) return it->second;
    const bool opaque = everyPixelOpaque(texture.heldPixels(), part.x, part.y, part.w, part.h);
    parts.emplace(key, opaque);
    return opaque;
}

}  // namespace platform
