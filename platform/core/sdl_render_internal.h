#pragma once

// What the SDL backend's drawing and its software fast paths share.

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/media/texture.h"
#include "platform/core/deferred_drawings.h"
#include "platform/core/sdl_handles.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/core/surface_copy.h"

namespace platform::sdl_render {

// SDL's software blitters are fastest between surfaces of this layout.
inline constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// A rectangle on the pixel grid's axes in one colour.
inline bool isScreenAligned(const SDL_Vertex* q) {
    constexpr float kEps = 1e-3f;
    const SDL_FPoint &p0 = q[0].position, &p1 = q[1].position, &p2 = q[2].position,
                     &p3 = q[3].position;
    bool edgesAlongX = std::fabs(p0.y - p1.y) < kEps && std::fabs(p2.y - p3.y) < kEps &&
                       std::fabs(p1.x - p2.x) < kEps && std::fabs(p3.x - p0.x) < kEps;
    bool edgesAlongY = std::fabs(p0.x - p1.x) < kEps && std::fabs(p2.x - p3.x) < kEps &&
                       std::fabs(p1.y - p2.y) < kEps && std::fabs(p3.y - p0.y) < kEps;
    if (!edgesAlongX && !edgesAlongY) return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    return true;
}

// A pixel rectangle packed into one key: x, y, w and h in 16 bits each.
inline std::uint64_t packedRect(const SDL_Rect& r) {
    const auto field = [](int v) { return static_cast<std::uint64_t>(v & 0xFFFF); };
    return field(r.x) | field(r.y) << 16 | field(r.w) << 32 | field(r.h) << 48;
}

// Whether the texture holds every pixel of its size (a picture let go of, or not yet decoded,
// holds none and draws nothing).
inline bool holdsEveryPixel(const engine::Texture& texture) {
    const int w = texture.width(), h = texture.height();
    return w > 0 && h > 0 &&
           texture.heldPixels().rgba.size() >=
               static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace platform::sdl_render

namespace platform {

// One picture: its upload, for SDL's own drawing, and a surface over its own pixels in the
// renderer's layout, for drawing straight into the software surface, each made on first need
// and again when the pixels change (by version); and what is known of its transparency.
struct SdlRenderBackend::Picture {
    TextureHandle upload;
    unsigned uploadVersion = 0;
    unsigned long long uploadUsed = 0;  // the frame SDL last drew from the upload
    SurfaceHandle pixels;
    unsigned pixelsVersion = 0;
    unsigned factsVersion = 0;
    bool opaque = false;
    // Which parts (sheet frames, mostly) have no transparency, by pixel rectangle.
    std::unordered_map<std::uint64_t, bool> opaqueParts;
    // Where large parts drawn blended are clear, solid or neither, by pixel rectangle; made
    // from the pixels and dropped with them.
    std::unordered_map<std::uint64_t, AlphaRuns> alphaRuns;
    // Where parts drawn blended are solid and where they draw at all, by pixel rectangle.
    std::unordered_map<std::uint64_t, PartShape> shapes;
};

// What the backends on one renderer hold for the engine's pictures. Each picture's record is
// its texture's backend handle. When the last backend goes, the records are destroyed and the
// engine textures forget them, so a texture that outlives the renderer never frees a handle
// twice.
struct SdlRenderBackend::Uploads {
    SDL_Renderer* renderer = nullptr;

    // Each engine texture's record, owned here; the texture's backend handle points at it.
    std::unordered_map<engine::Texture*, std::unique_ptr<Picture>> pictures;
    // Frames drawn to the renderer's own output.
    unsigned long long frames = 0;

    ~Uploads() {
        // The surface may be gone by now: what was never drawn is dropped.
        pending.clear();
        pendingTarget = nullptr;
        releaseAll();
    }

    // A part of a picture scaled to a size: by picture, part (x, y, w, h packed) and size.
    struct CopyKey {
        const engine::Texture* texture;
        std::uint64_t part;
        int w, h;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const {
            std::size_t h =
                std::hash<const void*>()(k.texture) ^ std::hash<std::uint64_t>()(k.part);
            return h * 31 + (static_cast<std::size_t>(k.w) << 16 ^ static_cast<std::size_t>(k.h));
        }
    };
    // Pictures drawn scaled (many small sprites at one scale, particles), already scaled the way
    // SDL's blitter samples them, for drawing straight into the software surface; SDL's own
    // scaled blend costs several times an unscaled one. A copy is made the second time the
    // same drawing is asked for, so a picture that grows frame by frame makes none.
    struct ScaledCopy {
        SurfaceHandle pixels;
        PartShape shape;  // where it is solid and drawn, for the larger ones
        bool shaped = false;
    };
    std::unordered_map<CopyKey, ScaledCopy, CopyKeyHash> scaledCopies;
    std::unordered_set<CopyKey, CopyKeyHash> askedOnce;
    std::size_t scaledBytes = 0;

    // What is drawn straight into the software surface this frame, not drawn yet, and the
    // surface. The pictures, copies and runs it draws from stay as they are until it is drawn:
    // whatever changes or drops one draws it first.
    DeferredDrawings pending;
    SDL_Surface* pendingTarget = nullptr;
    void settle() {
        if (pendingTarget) pending.drawInto(*pendingTarget);
        pending.clear();
    }

    // A renderer that is gone took its textures with it: their handles are let go of, not
    // freed again.
    void disown(TextureHandle& texture) const {
        if (!renderer) (void)texture.release();
    }

    void forgetScaledCopies() {
        settle();
        scaledCopies.clear();
        askedOnce.clear();
        scaledBytes = 0;
    }
    void forgetScaledCopiesOf(const engine::Texture* texture) {
        settle();
        for (auto s = scaledCopies.begin(); s != scaledCopies.end();) {
            if (s->first.texture != texture) {
                ++s;
                continue;
            }
            scaledBytes -= static_cast<std::size_t>(s->second.pixels->pitch) * s->second.pixels->h;
            s = scaledCopies.erase(s);
        }
        std::erase_if(askedOnce, [&](const CopyKey& k) { return k.texture == texture; });
    }

    // SDL's drawing takes most pictures from an upload only now and then (a layer scaled as it
    // opens, a picture turned for a moment); an upload it has not drawn from for a while goes,
    // and is made again from the picture's pixels if it is needed again.
    static constexpr unsigned long long kUploadIdleFrames = 120;
    void forgetIdleUploads() {
        for (auto& [texture, picture] : pictures)
            if (picture->upload && frames - picture->uploadUsed > kUploadIdleFrames)
                picture->upload.reset();
    }

    // Drops what a picture held, when it goes.
    void forget(engine::Texture* texture) {
        settle();
        texture->backendHandle = nullptr;
        forgetScaledCopiesOf(texture);
        if (auto it = pictures.find(texture); it != pictures.end()) {
            disown(it->second->upload);
            pictures.erase(it);
        }
    }

    // Drops every picture's record, when the renderer goes or the last backend does.
    void releaseAll() {
        settle();
        for (auto& [texture, picture] : pictures) {
            disown(picture->upload);
            texture->backendHandle = nullptr;
            texture->releaseBackendHandle = nullptr;
        }
        pictures.clear();
        forgetScaledCopies();
    }
};

}  // namespace platform
