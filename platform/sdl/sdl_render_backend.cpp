/*
 * Draws the engine's triangles through an SDL renderer, either to the window or to an off-screen
 * texture. beginFrame() works out the mapping from design units (y up) to pixels (y down), clears
 * the output and starts the clip stack; drawTriangles() converts vertices with that mapping, and
 * endFrame() drops the clips and, for an off-screen target, reads the pixels back. Engine textures
 * are uploaded when first drawn and again when their version changes. All backends on one renderer
 * share a single Uploads record, whose renderer pointer also tells them whether they may still
 * draw.
 */
#include "platform/sdl/sdl_render_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/media/texture.h"

namespace platform {

using engine::Color4;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Fits the whole design into the output at one scale and centres it, leaving bars on the longer
// side. A 640x960 design in an 800x600 output gets min(1.25, 0.625) = 0.625, so it is 400 pixels
// wide with offsetX 200 and offsetY 0. An empty design or output gets scale 0, which makes the
// viewport empty and so cuts away all drawing of the frame.
ViewMapping ViewMapping::showAll(Size design, int outputWidth, int outputHeight) {
    ViewMapping m;
    m.design = design;
    m.outputWidth = outputWidth;
    m.outputHeight = outputHeight;
    if (design.width <= 0 || design.height <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        m.scale = 0;
        return m;
    }
    m.scale = std::min(outputWidth / design.width, outputHeight / design.height);
    m.offsetX = (outputWidth - design.width * m.scale) / 2;
    m.offsetY = (outputHeight - design.height * m.scale) / 2;
    return m;
}

// Flips y, since design coordinates grow upwards and pixels downwards: the design's top edge lands
// on offsetY.
Vec2 ViewMapping::toPixels(Vec2 p) const {
    return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
}

// Rounds the far edges and subtracts, rather than rounding the size. pushClip() rounds its edges
// the same way, so a clip over the full design area matches this rectangle exactly.
void ViewMapping::viewport(int& x, int& y, int& w, int& h) const {
    x = static_cast<int>(std::lround(offsetX));
    y = static_cast<int>(std::lround(offsetY));
    w = static_cast<int>(std::lround(offsetX + design.width * scale)) - x;
    h = static_cast<int>(std::lround(offsetY + design.height * scale)) - y;
}

// The SDL textures made for engine textures on one renderer. When the last backend goes, the
// uploads are destroyed and the engine textures forget them, so a texture that outlives the
// renderer never frees a handle twice.
struct SdlRenderBackend::Uploads {
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<engine::Texture*> textures;

    ~Uploads() { releaseAll(); }

    // Destroys the handles directly instead of through releaseBackendHandle, because that callback
    // erases from the set being walked here. Clearing the callback and the version leaves each
    // engine texture as if it had never been uploaded.
    void releaseAll() {
        for (engine::Texture* t : textures) {
            if (renderer) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
            t->backendHandle = nullptr;
            t->backendVersion = 0;
            t->releaseBackendHandle = nullptr;
        }
        textures.clear();
    }
};

// Must run while the SDL renderer still exists, since destroying a renderer frees its textures
// too. The uploads go first because releaseAll() needs the pointer to destroy them; the null left
// behind then stops drawing in this backend and in every off-screen one that shares the record.
void SdlRenderBackend::releaseRenderer() {
    uploads_->releaseAll();
    uploads_->renderer = nullptr;
}

// Starts a new Uploads record for this renderer. The other constructor joins an existing record
// and leaves its renderer pointer as it is.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : SdlRenderBackend(renderer, std::make_shared<Uploads>()) {
    uploads_->renderer = renderer;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, std::shared_ptr<Uploads> uploads)
    : renderer_(renderer), uploads_(std::move(uploads)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() = default;

// An off-screen backend has its own design area; without one the director's resolution applies.
Size SdlRenderBackend::designSize() const {
    return designArea_ ? *designArea_ : engine::Director::get().designResolution();
}

void SdlRenderBackend::beginFrame(Color4 clear) {
    if (!uploads_->renderer) return;
    // The target in use is remembered and put back by endFrame(), so an off-screen frame can be
    // drawn in the middle of another one.
    if (target_) {
        previousTarget_ = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target_);
    }
    int w = 0, h = 0;
    if (SDL_Texture* current = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(current, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    // Worked out anew for each frame from the current target, so a resized window is picked up at
    // the next beginFrame().
    mapping_ = ViewMapping::showAll(designSize(), w, h);

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Nothing is drawn into the bars.
    clips_.clear();
    // The bottom entry of the stack is the design area itself, and each later clip is cut to the
    // one below it.
    PixelRect base{};
    mapping_.viewport(base.x, base.y, base.w, base.h);
    clips_.push_back(base);
    applyClip();
}

void SdlRenderBackend::applyClip() {
    const PixelRect& top = clips_.back();
    // An empty clip is not passed to SDL; the flag makes drawTriangles() return early until a pop
    // brings back a clip with some area.
    clippedAway_ = top.w <= 0 || top.h <= 0;
    if (clippedAway_ || !uploads_->renderer) return;
    SDL_Rect r{top.x, top.y, top.w, top.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Turns a design rectangle into pixels and cuts it to the clip now on top, so a nested clip can
// only shrink. With an outer clip from x 200 to 600, a rectangle from 150 to 300 becomes 200 to
// 300. Rectangles that do not meet give size 0 rather than a negative one. Each call needs a
// matching popClip().
void SdlRenderBackend::pushClip(const Rect& designRect) {
    // Outside a frame the stack is empty, and the whole output then serves as the outer clip.
    if (clips_.empty()) clips_.push_back({0, 0, mapping_.outputWidth, mapping_.outputHeight});
    Vec2 topLeft = mapping_.toPixels({designRect.minX(), designRect.maxY()});
    Vec2 bottomRight = mapping_.toPixels({designRect.maxX(), designRect.minY()});
    int x0 = static_cast<int>(std::lround(topLeft.x));
    int y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x));
    int y1 = static_cast<int>(std::lround(bottomRight.y));
    // This reference into the vector is read for the last time before push_back(), which may move
    // the elements.
    const PixelRect& outer = clips_.back();
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.w);
    y1 = std::min(y1, outer.y + outer.h);
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderBackend::popClip() {
    // The base clip stays, so a surplus pop cannot let drawing into the bars or leave applyClip()
    // without an entry to read.
    if (clips_.size() <= 1) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderBackend::endFrame() {
    if (!uploads_->renderer) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clips_.clear();
    if (!target_) return;
    targetPixels_.width = mapping_.outputWidth;
    targetPixels_.height = mapping_.outputHeight;
    // Filled with zeros first, so a read that fails outright leaves a transparent image of the
    // right size.
    targetPixels_.rgba.assign(
        static_cast<std::size_t>(targetPixels_.width) * targetPixels_.height * 4, 0);
    // Reads the current render target, so it has to come before the previous target is restored.
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, targetPixels_.rgba.data(),
                         targetPixels_.width * 4);
    SDL_SetRenderTarget(renderer_, previousTarget_);
    previousTarget_ = nullptr;
}

// Returns the SDL texture for an engine texture, uploading only when there is none or the image's
// version has moved on. Null means there is nothing to draw: the image is empty or SDL could not
// create the texture.
SDL_Texture* SdlRenderBackend::textureFor(const engine::Texture& constTexture) {
    // The handle fields of a texture belong to the render backend, even on a const texture.
    auto& texture = const_cast<engine::Texture&>(constTexture);
    auto* handle = static_cast<SDL_Texture*>(texture.backendHandle);
    if (handle && texture.backendVersion == texture.version()) return handle;

    const engine::Image& image = texture.image();
    if (image.width <= 0 || image.height <= 0) return nullptr;
    if (handle) {
        int w = 0, h = 0;
        SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
        // An SDL texture cannot change its size, so new dimensions need a new one; with equal
        // dimensions the handle is kept and only its pixels are replaced.
        if (w != image.width || h != image.height) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
            texture.backendHandle = nullptr;
        }
    }
    if (!handle) {
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image.width, image.height);
        if (!handle) {
            engine::log::warnOnce("render", texture.name(),
                                  "cannot upload \"" + texture.name() + "\": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        texture.backendHandle = handle;
        uploads_->textures.insert(&texture);
        // The callback holds the uploads weakly, as a texture may outlive every backend. If the
        // record is gone, its destructor has already dealt with the handles and nothing is left to
        // free.
        std::weak_ptr<Uploads> uploads = uploads_;
        engine::Texture* owner = &texture;
        texture.releaseBackendHandle = [uploads, owner](void* h) {
            if (auto alive = uploads.lock()) {
                alive->textures.erase(owner);
                SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
            }
        };
    }
    SDL_UpdateTexture(handle, nullptr, image.rgba.data(), image.width * 4);
    // Set only after the upload, so that the early return above holds until the image changes
    // again.
    texture.backendVersion = texture.version();
    return handle;
}

namespace {

// A quad whose edges lie along the screen axes but whose texture runs across them: along a
// horizontal edge the texture changes only in v, or along a vertical edge only in u.
bool isTransposedQuad(const SDL_Vertex* q) {
    constexpr float kEps = 1e-3f;
    float ex = q[1].position.x - q[0].position.x, ey = q[1].position.y - q[0].position.y;
    float tu = q[1].tex_coord.x - q[0].tex_coord.x, tv = q[1].tex_coord.y - q[0].tex_coord.y;
    bool horizontal = std::fabs(ey) < kEps && std::fabs(ex) >= kEps;
    bool vertical = std::fabs(ex) < kEps && std::fabs(ey) >= kEps;
    if (horizontal) return std::fabs(tu) < kEps && std::fabs(tv) >= kEps;
    if (vertical) return std::fabs(tv) < kEps && std::fabs(tu) >= kEps;
    return false;
}

// Two triangles 0-1-2 and 0-2-3 over corners given in order around the edge.
bool isPerimeterQuad(const int* indices) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    return std::equal(indices, indices + 6, kQuad);
}

// Makes the middle vertex of the four-triangle fan. Position and texture coordinates are the
// midpoint of the diagonal 0-2, which is the centre of any parallelogram.
SDL_Vertex centreOf(const SDL_Vertex* q) {
    SDL_Vertex c = q[0];
    auto mean = [&](Uint8 SDL_Color::*channel) {
        int sum = 0;
        for (int i = 0; i < 4; ++i) sum += q[i].color.*channel;
        // Adding 2 rounds to the nearest value: channels 10, 10, 11 and 11 sum to 42 and give 11.
        // Four times 255 still gives 255, so the cast cannot overflow.
        return static_cast<Uint8>((sum + 2) / 4);
    };
    c.color = {mean(&SDL_Color::r), mean(&SDL_Color::g), mean(&SDL_Color::b), mean(&SDL_Color::a)};
    c.position.x = (q[0].position.x + q[2].position.x) / 2;
    c.position.y = (q[0].position.y + q[2].position.y) / 2;
    c.tex_coord.x = (q[0].tex_coord.x + q[2].tex_coord.x) / 2;
    c.tex_coord.y = (q[0].tex_coord.y + q[2].tex_coord.y) / 2;
    return c;
}

}  // namespace

// Maps the vertices to pixels and draws them in one call. Without a texture the triangles get
// plain vertex colours; a texture that cannot be uploaded skips the draw instead of showing as a
// coloured shape.
void SdlRenderBackend::drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    if (!uploads_->renderer || clippedAway_ || vertexCount <= 0 || indexCount <= 0) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = textureFor(*texture);
        if (!sdlTexture) return;
    }
    // The buffer is a member, so its memory is reused from call to call. Its contents are valid
    // only until the next draw.
    scratchVertices_.resize(sizeof(SDL_Vertex) * static_cast<std::size_t>(vertexCount));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratchVertices_.data());
    for (int i = 0; i < vertexCount; ++i) {
        const engine::Vertex& v = vertices[i];
        Vec2 p = mapping_.toPixels(v.position);
        out[i].position = {p.x, p.y};
        out[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // The counts are tested first because isPerimeterQuad() reads exactly six indices and
    // isTransposedQuad() reads the first corners.
    if (sdlTexture && vertexCount == 4 && indexCount == 6 && isPerimeterQuad(indices) &&
        isTransposedQuad(out)) {
        // SDL's software renderer draws a screen-aligned quad as a scaled copy, which loses a
        // quarter turn of the texture (a sprite rotated by 90 degrees). Four triangles around
        // the centre take the general path and come out right.
        SDL_Vertex fan[5] = {out[0], out[1], out[2], out[3], centreOf(out)};
        // Each triple joins one outer edge to the centre, vertex 4, and together they cover the
        // same area as the two original triangles.
        static const int kFan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(renderer_, sdlTexture, fan, 5, kFan, 12);
        return;
    }
    SDL_RenderGeometry(renderer_, sdlTexture, out, vertexCount, indices, indexCount);
}

// An off-screen texture on the backend's renderer, drawn through a backend of its own that
// shares the uploads.
class SdlRenderBackend::Offscreen : public engine::OffscreenTarget {
  public:
    Offscreen(SDL_Renderer* renderer, std::shared_ptr<Uploads> uploads, SDL_Texture* target,
              int width, int height)
        : backend_(renderer, std::move(uploads)), target_(target) {
        backend_.target_ = target;
        // The design area equals the texture's size, so the scale is 1 and one design unit is one
        // pixel, with y still pointing up.
        backend_.setDesignArea(Size(static_cast<float>(width), static_cast<float>(height)));
    }
    ~Offscreen() override {
        // A renderer that is gone took its textures with it.
        if (backend_.uploads_->renderer) SDL_DestroyTexture(target_);
    }
    engine::RenderBackend& backend() override { return backend_; }
    // A copy of what the last endFrame() read back; drawing done since then is not in it.
    engine::Image pixels() const override { return backend_.targetPixels_; }

  private:
    SdlRenderBackend backend_;
    SDL_Texture* target_;
};

std::unique_ptr<engine::OffscreenTarget> SdlRenderBackend::makeOffscreenTarget(int width,
                                                                               int height) {
    // Only a texture with target access can be made the render target, which beginFrame() does.
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        engine::log::warn("render",
                          std::string("cannot make an off-screen target: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return std::make_unique<Offscreen>(renderer_, uploads_, target, width, height);
}

}  // namespace platform
