/*
 * Draws the engine's triangles through an SDL renderer, and where it can straight into a software
 * surface. A frame runs from beginFrame, which fits the design area into the output and sets the
 * base clip, through pushClip, popClip and drawTriangles, to endFrame, which settles what is left
 * and, for an off-screen target, reads the pixels back. Two kinds of work are put off: the clear,
 * until something shows that it is needed, and straight drawings, until drawKept; SDL draws must
 * come after both to keep the order. Uploads and kept drawings live in a shared Uploads record
 * that off-screen backends use too, and its null renderer pointer tells them all that the renderer
 * is gone.
 */
#include "platform/core/sdl_render_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/texture.h"
#include "platform/core/sdl_render_internal.h"

namespace platform {

using sdl_render::isScreenAligned;
using sdl_render::kPixelFormat;

using engine::Color4;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Uses the smaller of the two ratios so the whole design area fits, and centres it. An 800x600
// design on 1920x1080 gets min(2.4, 1.8) = 1.8, fills 1440x1080 and leaves bars of 240 pixels left
// and right.
ViewMapping ViewMapping::showAll(Size design, int outputWidth, int outputHeight) {
    ViewMapping m;
    m.design = design;
    m.outputWidth = outputWidth;
    m.outputHeight = outputHeight;
    if (design.width <= 0 || design.height <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        // With nothing to show, scale 0 maps all points to one place, and the division by a zero
        // size is avoided.
        m.scale = 0;
        return m;
    }
    m.scale = std::min(outputWidth / design.width, outputHeight / design.height);
    m.offsetX = (outputWidth - design.width * m.scale) / 2;
    m.offsetY = (outputHeight - design.height * m.scale) / 2;
    return m;
}

Vec2 ViewMapping::toPixels(Vec2 p) const {
    // Design y grows upwards and pixel y downwards, hence the flip. With the 800x600 example
    // above, (0, 0) lands at (240, 1080) and (0, 600) at (240, 0).
    return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
}

void ViewMapping::viewport(int& x, int& y, int& w, int& h) const {
    x = static_cast<int>(std::lround(offsetX));
    y = static_cast<int>(std::lround(offsetY));
    // Both edges are rounded and then subtracted, so the right edge falls where rounding that edge
    // puts it. An offset of 10.4 with a width of 100.3 gives 111 - 10 = 101, where rounding the
    // width alone would give 100.
    w = static_cast<int>(std::lround(offsetX + design.width * scale)) - x;
    h = static_cast<int>(std::lround(offsetY + design.height * scale)) - y;
}

void SdlRenderBackend::releaseRenderer() {
    uploads_->releaseAll();
    // From here on beginFrame, drawTriangles and endFrame return at once, in this backend and in
    // the off-screen ones sharing the record.
    uploads_->renderer = nullptr;
}

// The constructor for the main backend: it starts a fresh Uploads record and enters the renderer.
// Offscreen uses the other constructor, with a record that already exists.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : SdlRenderBackend(renderer, std::make_shared<Uploads>()) {
    uploads_->renderer = renderer;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, std::shared_ptr<Uploads> uploads)
    : renderer_(renderer), uploads_(std::move(uploads)) {
    // Blending is the resting state of the renderer's draw mode. Code that switches it off for a
    // clear or a fill puts it back, and untextured geometry relies on that.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Only a software renderer has its clear put off (see beginFrame). If the query fails, the
    // renderer counts as not software.
    softwareRenderer_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The record can outlive this backend, since an off-screen target holds it too, so drawings aimed
// at this surface must not stay in it. Those for another surface are left alone.
SdlRenderBackend::~SdlRenderBackend() {
    // Drawings kept for a surface that may be gone next are dropped.
    if (softwareSurface_ && uploads_->pendingTarget == softwareSurface_) {
        uploads_->pending.clear();
        uploads_->pendingTarget = nullptr;
    }
}

void SdlRenderBackend::setSoftwareSurface(SDL_Surface* surface) {
    // Settled before the switch, so that what was kept for the old surface is not left behind when
    // the new one takes over.
    drawKept();
    softwareSurface_ = surface;
}

// Must run before SDL draws, before the target changes and before pixels are read; otherwise the
// kept drawings would land on top of later ones or be missed.
void SdlRenderBackend::drawKept() {
    uploads_->settle();
}

Size SdlRenderBackend::designSize() const {
    // An area set for this backend wins over the director's; an off-screen target sets one of its
    // own pixel size.
    return designArea_ ? *designArea_ : engine::Director::get().designResolution();
}

void SdlRenderBackend::beginFrame(Color4 clear) {
    if (!uploads_->renderer) return;
    drawKept();
    if (target_) {
        // The target in force is remembered so that endFrame can put it back, which lets an
        // off-screen frame run in the middle of another one.
        previousTarget_ = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target_);
    }
    int w = 0, h = 0;
    // The size comes from the target now in force, whether set here or by the caller, and from the
    // output only when there is none.
    if (SDL_Texture* current = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(current, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    mapping_ = ViewMapping::showAll(designSize(), w, h);
    // Straight drawing needs the surface to be what the renderer draws to: no render target, the
    // same size and the expected pixel format. It is decided anew each frame, as the window may
    // have been resized.
    drawStraight_ = fastPaths_ && softwareSurface_ && !SDL_GetRenderTarget(renderer_) &&
                    softwareSurface_->w == w && softwareSurface_->h == h &&
                    softwareSurface_->format->format == kPixelFormat;

    owedClear_ = clear;
    // With the software renderer the clear stays owed, because an opaque picture or fill over the
    // whole target makes it needless. Otherwise it is painted now.
    if (!softwareRenderer_ || !fastPaths_) clearIfOwed();

    // Nothing is drawn into the bars.
    clips_.clear();
    PixelRect base{};
    mapping_.viewport(base.x, base.y, base.w, base.h);
    // This first entry is the picture area without the bars. popClip never removes it, and
    // pushClip cuts every later clip down to it.
    clips_.push_back(base);
    applyClip();
}

void SdlRenderBackend::clearIfOwed() {
    if (!owedClear_) return;
    const Color4 clear = *owedClear_;
    // Emptied before painting, so one beginFrame leads to at most one clear.
    owedClear_.reset();
    const SDL_FRect whole{0, 0, static_cast<float>(mapping_.outputWidth),
                          static_cast<float>(mapping_.outputHeight)};
    if (fillStraight(whole, clear, false)) return;
    drawKept();
    // The clear has to reach the bars and whatever a pushed clip hides, so clipping is lifted for
    // it and put back at the end. clips_ is still empty when beginFrame calls this, and beginFrame
    // then sets the clip itself.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!clips_.empty()) applyClip();
}

void SdlRenderBackend::applyClip() {
    const PixelRect& top = clips_.back();
    // An empty clip is not passed to SDL, which keeps the previous rectangle; drawTriangles checks
    // this flag and draws nothing instead. clips_ must not be empty here.
    clippedAway_ = top.w <= 0 || top.h <= 0;
    if (clippedAway_ || !uploads_->renderer) return;
    SDL_Rect r{top.x, top.y, top.w, top.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderBackend::pushClip(const Rect& designRect) {
    // Without a frame's base clip, the whole output stands in for it, so there is an outer clip to
    // intersect with.
    if (clips_.empty()) clips_.push_back({0, 0, mapping_.outputWidth, mapping_.outputHeight});
    // The largest design y is the top edge in pixels, because toPixels flips the axis.
    Vec2 topLeft = mapping_.toPixels({designRect.minX(), designRect.maxY()});
    Vec2 bottomRight = mapping_.toPixels({designRect.maxX(), designRect.minY()});
    int x0 = static_cast<int>(std::lround(topLeft.x));
    int y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x));
    int y1 = static_cast<int>(std::lround(bottomRight.y));
    const PixelRect& outer = clips_.back();
    // Intersects with the enclosing clip, so a nested clip can only shrink. outer points into
    // clips_ and must be read before push_back, which may move the elements.
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.w);
    y1 = std::min(y1, outer.y + outer.h);
    // Clips that do not meet leave x1 below x0, for instance 300 to 250; the width then becomes 0
    // and not -50, and applyClip marks everything as clipped away.
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderBackend::popClip() {
    // The last entry stays, so one pop too many does not open up the bars.
    if (clips_.size() <= 1) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderBackend::endFrame() {
    if (!uploads_->renderer) return;
    // A frame in which nothing was drawn, or nothing that covered the target, still gets its clear
    // here.
    clearIfOwed();
    drawKept();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clips_.clear();
    if (!target_) {
        // The frame count rises only for on-screen frames. textureFor stamps each upload with it,
        // and every 60th frame the uploads left idle are looked through.
        if (++uploads_->frames % 60 == 0) uploads_->forgetIdleUploads();
        return;
    }
    targetPixels_.width = mapping_.outputWidth;
    targetPixels_.height = mapping_.outputHeight;
    // Zeroed first, so pixels the read does not fill stay transparent black.
    targetPixels_.rgba.assign(
        static_cast<std::size_t>(targetPixels_.width) * targetPixels_.height * 4, 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, targetPixels_.rgba.data(),
                         targetPixels_.width * 4);
    // Comes after the read, since SDL reads from the target in force.
    SDL_SetRenderTarget(renderer_, previousTarget_);
    previousTarget_ = nullptr;
}

SdlRenderBackend::HeldBytes SdlRenderBackend::heldBytes() const {
    HeldBytes held;
    for (const auto& [texture, picture] : uploads_->pictures) {
        // Adds up uploads at 4 bytes a pixel, whatever the driver really takes: a 256x256 picture
        // counts as 262144.
        int w = 0, h = 0;
        if (picture->upload &&
            SDL_QueryTexture(picture->upload.get(), nullptr, nullptr, &w, &h) == 0)
            held.uploads += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        // A surface over the picture's own pixels holds none of its own.
        if (picture->pixels && (picture->pixels->flags & SDL_PREALLOC) == 0)
            held.pixels += static_cast<std::size_t>(picture->pixels->pitch) *
                           static_cast<std::size_t>(picture->pixels->h);
    }
    held.scaled = uploads_->scaledBytes;
    return held;
}

SdlRenderBackend::Picture& SdlRenderBackend::pictureFor(const engine::Texture& constTexture) {
    // The handle fields of a texture belong to the render backend, even on a const texture.
    auto& texture = const_cast<engine::Texture&>(constTexture);
    // The handle on the texture saves a map lookup at every draw after the first.
    if (auto* picture = static_cast<Picture*>(texture.backendHandle)) return *picture;
    auto& picture = uploads_->pictures[&texture];
    picture = std::make_unique<Picture>();
    // The map holds the record by unique_ptr, so this address stays good when the map moves its
    // entries about.
    texture.backendHandle = picture.get();
    // Held weakly because a texture may outlive the backend: its release call then finds no record
    // and does nothing, and the texture does not keep the uploads alive.
    std::weak_ptr<Uploads> uploads = uploads_;
    engine::Texture* owner = &texture;
    texture.releaseBackendHandle = [uploads, owner](void*) {
        if (auto alive = uploads.lock()) alive->forget(owner);
    };
    return *picture;
}

SDL_Texture* SdlRenderBackend::textureFor(const engine::Texture& constTexture) {
    auto& texture = const_cast<engine::Texture&>(constTexture);
    if (!sdl_render::holdsEveryPixel(texture)) return nullptr;
    const int w = texture.width(), h = texture.height();
    // Stored in the renderer's own layout, so drawing takes SDL's fast blitters: the picture's
    // own pixels, put in that order in place before the record is looked at (reordered, the
    // texture has the record dropped).
    const std::uint8_t* pixels = texture.pixelsIn(engine::PixelOrder::Bgra);
    Picture& picture = pictureFor(texture);
    // Stamped before the version check, so a picture drawn from an unchanged upload also counts as
    // in use.
    picture.uploadUsed = uploads_->frames;
    // The version tells whether the pixels have changed since the upload; when they have not,
    // nothing is sent again.
    if (picture.upload && picture.uploadVersion == texture.version()) return picture.upload.get();

    // An upload of the same size is reused and only its pixels are replaced. SDL cannot resize a
    // texture, so another size needs a new one.
    if (picture.upload) {
        int uw = 0, uh = 0;
        SDL_QueryTexture(picture.upload.get(), nullptr, nullptr, &uw, &uh);
        if (uw != w || uh != h) picture.upload.reset();
    }
    if (!picture.upload) {
        picture.upload.reset(
            SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h));
        if (!picture.upload) {
            engine::log::warnOnce("render", texture.name(),
                                  "cannot upload \"" + texture.name() + "\": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(picture.upload.get(), SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(picture.upload.get(), nullptr, pixels, w * 4);
    // Noted only after the pixels were sent, so a failed creation leaves the old version and the
    // next draw tries again.
    picture.uploadVersion = texture.version();
    return picture.upload.get();
}

namespace {

// A quad whose edges lie along the screen axes but whose texture runs across them: along a
// horizontal edge the texture changes only in v, or along a vertical edge only in u.
bool isTransposedQuad(const SDL_Vertex* q) {
    constexpr float kEps = 1e-3f;
    // The first edge settles it for a screen-aligned quad. From (0, 0) to (10, 0) with the texture
    // going from (0, 0) to (0, 1), the edge is horizontal and only v changes, so the quad is
    // transposed.
    float ex = q[1].position.x - q[0].position.x, ey = q[1].position.y - q[0].position.y;
    float tu = q[1].tex_coord.x - q[0].tex_coord.x, tv = q[1].tex_coord.y - q[0].tex_coord.y;
    bool horizontal = std::fabs(ey) < kEps && std::fabs(ex) >= kEps;
    bool vertical = std::fabs(ex) < kEps && std::fabs(ey) >= kEps;
    if (horizontal) return std::fabs(tu) < kEps && std::fabs(tv) >= kEps;
    if (vertical) return std::fabs(tv) < kEps && std::fabs(tu) >= kEps;
    return false;
}

// Quads of four corners in order around their edge, each drawn as triangles 0-1-2 and 0-2-3:
// what sprites, glyph batches and particles hand over.
bool isQuadList(const int* indices, int vertexCount, int indexCount) {
    // Eight vertices need exactly 12 indices, and the second six must read 4, 5, 6, 4, 6, 7. Any
    // other order sends the whole call down the general path.
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] != (i / 6) * 4 + kQuad[i % 6]) return false;
    return true;
}

SDL_Vertex centreOf(const SDL_Vertex* q) {
    SDL_Vertex c = q[0];
    auto mean = [&](Uint8 SDL_Color::*channel) {
        int sum = 0;
        for (int i = 0; i < 4; ++i) sum += q[i].color.*channel;
        // Adding 2 rounds to the nearest value: 10, 10, 11, 11 sum to 42, and 44 / 4 gives 11.
        return static_cast<Uint8>((sum + 2) / 4);
    };
    c.color = {mean(&SDL_Color::r), mean(&SDL_Color::g), mean(&SDL_Color::b), mean(&SDL_Color::a)};
    // The middle of the diagonal from corner 0 to corner 2, which is the centre of any
    // parallelogram.
    c.position.x = (q[0].position.x + q[2].position.x) / 2;
    c.position.y = (q[0].position.y + q[2].position.y) / 2;
    c.tex_coord.x = (q[0].tex_coord.x + q[2].tex_coord.x) / 2;
    c.tex_coord.y = (q[0].tex_coord.y + q[2].tex_coord.y) / 2;
    return c;
}

}  // namespace

// Takes SDL's fill and copy calls, or the straight paths, in place of triangles. The tint comes
// from corner 0 alone. A clear still owed on entry is settled here for a textured quad; for an
// untextured one drawTriangles has dealt with it.
void SdlRenderBackend::drawScreenAlignedQuad(const engine::Texture* texture, const SDL_Vertex* q) {
    // Corners 0 and 2 are opposite.
    constexpr float kEps = 1e-3f;
    const SDL_FPoint &p0 = q[0].position, &p2 = q[2].position;
    float x0 = std::min(p0.x, p2.x), x1 = std::max(p0.x, p2.x);
    float y0 = std::min(p0.y, p2.y), y1 = std::max(p0.y, p2.y);
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return;
    const SDL_Color& c = q[0].color;
    if (!texture) {
        if (fillStraight(dst, {c.r, c.g, c.b, c.a}, true)) return;
        drawKept();
        // At full alpha blending would give the same pixels, so it is switched off for the fill
        // and restored afterwards.
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }

    // The texture coordinates at the rectangle's left, right, top and bottom edges.
    auto uvAt = [&](float x, float y) {
        // Looks up the corner lying at the given position, because the quad may start at any
        // corner and run either way round.
        for (int i = 0; i < 4; ++i)
            if (std::fabs(q[i].position.x - x) < kEps && std::fabs(q[i].position.y - y) < kEps)
                return q[i].tex_coord;
        return q[0].tex_coord;
    };
    SDL_FPoint topLeft = uvAt(x0, y0), bottomRight = uvAt(x1, y1);
    int flip = SDL_FLIP_NONE;
    // A source rectangle needs a positive size, so mirroring moves into a flag. On a 64 wide
    // texture, u from 1 down to 0.5 becomes x 32, width 32 and a horizontal flip.
    if (topLeft.x > bottomRight.x) {
        flip |= SDL_FLIP_HORIZONTAL;
        std::swap(topLeft.x, bottomRight.x);
    }
    if (topLeft.y > bottomRight.y) {
        flip |= SDL_FLIP_VERTICAL;
        std::swap(topLeft.y, bottomRight.y);
    }
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    SDL_Rect src{static_cast<int>(std::lround(topLeft.x * tw)),
                 static_cast<int>(std::lround(topLeft.y * th)),
                 static_cast<int>(std::lround((bottomRight.x - topLeft.x) * tw)),
                 static_cast<int>(std::lround((bottomRight.y - topLeft.y) * th))};
    // A part that rounds to no texels draws nothing. An owed clear stays owed and is painted by a
    // later draw or by endFrame.
    if (src.w <= 0 || src.h <= 0) return;
    // A picture without transparency drawn at full opacity needs no blending: a plain copy.
    const bool opaque = c.a == 255 && isOpaquePart(*texture, src);
    // Drawn without blending over the whole target, the picture writes every pixel a clear
    // still owed would.
    if (owedClear_ && !(opaque && coversTarget(dst))) clearIfOwed();
    if (fastPaths_ && flip == SDL_FLIP_NONE && drawStraight(*texture, src, dst, c, !opaque)) {
        // Either the clear was painted above or this picture has just covered the whole target, so
        // nothing is owed.
        owedClear_.reset();
        return;
    }
    SDL_Texture* sdlTexture = textureFor(*texture);
    if (!sdlTexture) {
        // An opaque picture covering the target had let the clear wait. It was not drawn after
        // all, so the clear is painted now.
        clearIfOwed();
        return;
    }
    owedClear_.reset();
    drawKept();
    // Tint, alpha and blend mode stay on the SDL texture, which other draws share, so all three
    // are set before every copy.
    SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sdlTexture, c.a);
    SDL_SetTextureBlendMode(sdlTexture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, sdlTexture, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderBackend::drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    if (!uploads_->renderer || clippedAway_ || vertexCount <= 0 || indexCount <= 0) return;
    if (texture && (texture->width() <= 0 || texture->height() <= 0)) return;
    // Uploaded only when SDL draws it: a picture drawn straight into the software surface
    // never is.
    SDL_Texture* sdlTexture = nullptr;
    // Uploads at the first call that needs it and hands back the same texture after that. It may
    // be called only when texture is not null.
    auto upload = [&] { return sdlTexture ? sdlTexture : (sdlTexture = textureFor(*texture)); };
    // The buffer is a member, so its memory is reused from one call to the next.
    scratchVertices_.resize(sizeof(SDL_Vertex) * static_cast<std::size_t>(vertexCount));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratchVertices_.data());
    for (int i = 0; i < vertexCount; ++i) {
        const engine::Vertex& v = vertices[i];
        Vec2 p = mapping_.toPixels(v.position);
        out[i].position = {p.x, p.y};
        out[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (owedClear_) {
        // An opaque fill without blending writes every pixel as the clear would, over it; so
        // does an opaque picture, which decides when it is drawn.
        const bool oneQuad = vertexCount == 4 && isQuadList(indices, vertexCount, indexCount);
        // A single upright textured quad leaves the clear owed, as drawScreenAlignedQuad knows
        // whether the picture covers it. In the other cases the clear is painted now, or dropped
        // when one opaque fill covers the target.
        if (!(oneQuad && texture && isScreenAligned(out) && !isTransposedQuad(out))) {
            if (!(oneQuad && !texture && coversTargetOpaquely(out))) clearIfOwed();
            owedClear_.reset();
        }
    }
    // An opaque picture drawn at full opacity covers what is behind it whatever its tint, so
    // its triangles need no blending; the software renderer then copies texels straight.
    const bool opaquePicture = texture && isOpaquePicture(*texture);
    auto blendFor = [&](const SDL_Vertex* first, std::size_t count) {
        if (!opaquePicture) return SDL_BLENDMODE_BLEND;
        // One vertex below full alpha is enough to need blending, since alpha is interpolated
        // across the triangle.
        for (std::size_t i = 0; i < count; ++i)
            if (first[i].color.a != 255) return SDL_BLENDMODE_BLEND;
        return SDL_BLENDMODE_NONE;
    };
    if (!isQuadList(indices, vertexCount, indexCount)) {
        // A picture that cannot be uploaded is left out; going on with a null texture would draw
        // plain coloured triangles in its place.
        if (texture && !upload()) return;
        if (sdlTexture)
            SDL_SetTextureBlendMode(sdlTexture,
                                    blendFor(out, static_cast<std::size_t>(vertexCount)));
        drawKept();
        SDL_RenderGeometry(renderer_, sdlTexture, out, vertexCount, indices, indexCount);
        return;
    }
    // A list of quads (sprites, glyphs, particles): the ones on the pixel grid's axes take
    // SDL's copy and fill paths, the rest are gathered into one geometry call. Pending
    // geometry is drawn before each copy so overlapping quads keep their order.
    pendingVertices_.clear();
    pendingIndices_.clear();
    auto flush = [&] {
        if (pendingIndices_.empty()) return;
        // The straight path is tried first, and when it takes the triangles the picture need not
        // be uploaded for them. When it declines, the same lists go to SDL.
        if (texture &&
            drawTrianglesStraight(
                *texture, pendingVertices_.data(), pendingIndices_.data(),
                static_cast<int>(pendingIndices_.size()),
                blendFor(pendingVertices_.data(), pendingVertices_.size()) != SDL_BLENDMODE_NONE)) {
            pendingVertices_.clear();
            pendingIndices_.clear();
            return;
        }
        if (texture && !upload()) {
            // Emptied here too, otherwise the quads that could not be drawn would be tried again
            // at the next flush.
            pendingVertices_.clear();
            pendingIndices_.clear();
            return;
        }
        if (sdlTexture)
            SDL_SetTextureBlendMode(sdlTexture,
                                    blendFor(pendingVertices_.data(), pendingVertices_.size()));
        drawKept();
        SDL_RenderGeometry(renderer_, sdlTexture, pendingVertices_.data(),
                           static_cast<int>(pendingVertices_.size()), pendingIndices_.data(),
                           static_cast<int>(pendingIndices_.size()));
        pendingVertices_.clear();
        pendingIndices_.clear();
    };
    for (int q = 0; q < vertexCount / 4; ++q) {
        const SDL_Vertex* quad = out + 4 * q;
        if (isScreenAligned(quad) && !(texture && isTransposedQuad(quad))) {
            flush();
            drawScreenAlignedQuad(texture, quad);
            continue;
        }
        // Taken from the list's length and not from the quad's number, because a transposed quad
        // adds five vertices: the quad after it starts at 5, not 4.
        int base = static_cast<int>(pendingVertices_.size());
        pendingVertices_.insert(pendingVertices_.end(), quad, quad + 4);
        if (texture && isTransposedQuad(quad)) {
            // SDL's software renderer draws a screen-aligned pair of triangles as a scaled
            // copy, which loses a quarter turn of the texture (a sprite rotated by 90
            // degrees). Four triangles around the centre take the general path instead.
            pendingVertices_.push_back(centreOf(quad));
            // Vertex 4 is the centre, and each triangle joins one edge to it: 0-1, 1-2, 2-3 and
            // 3-0.
            for (int k : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) pendingIndices_.push_back(base + k);
        } else {
            for (int k : {0, 1, 2, 0, 2, 3}) pendingIndices_.push_back(base + k);
        }
    }
    // Draws the quads gathered after the last screen-aligned one.
    flush();
}

// An off-screen texture on the backend's renderer, drawn through a backend of its own that
// shares the uploads.
class SdlRenderBackend::Offscreen : public engine::OffscreenTarget {
  public:
    Offscreen(SDL_Renderer* renderer, std::shared_ptr<Uploads> uploads, TextureHandle target,
              int width, int height)
        : backend_(renderer, std::move(uploads)), target_(std::move(target)) {
        backend_.target_ = target_.get();
        // A design area as large as the texture gives scale 1 and no bars, so one design unit is
        // one pixel.
        backend_.setDesignArea(Size(static_cast<float>(width), static_cast<float>(height)));
    }
    // Runs before target_ is destroyed, so the shared record can deal with the handle first; a
    // texture whose renderer is gone must not be freed.
    ~Offscreen() override { backend_.uploads_->disown(target_); }
    engine::RenderBackend& backend() override { return backend_; }
    // A copy of what the last endFrame read back; drawings made since then are not in it.
    engine::Image pixels() const override { return backend_.targetPixels_; }

  private:
    SdlRenderBackend backend_;
    TextureHandle target_;
};

std::unique_ptr<engine::OffscreenTarget> SdlRenderBackend::makeOffscreenTarget(int width,
                                                                               int height) {
    TextureHandle target(
        SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!target) {
        engine::log::warn("render",
                          std::string("cannot make an off-screen target: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_BLEND);
    // Sharing uploads_ lets the off-screen backend draw pictures that are already uploaded without
    // sending them again.
    return std::make_unique<Offscreen>(renderer_, uploads_, std::move(target), width, height);
}

}  // namespace platform
