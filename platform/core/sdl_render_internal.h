#pragma once

// What the SDL backend's drawing and its software fast paths share.

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/media/texture.h"
#include "platform/core/sdl_render_backend.h"

namespace platform::sdl_render {

// SDL's software blitters are fastest between surfaces of this layout.
inline constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
// The same layout without an alpha channel: SDL blends a picture of this layout at a fixed
// opacity about ten times faster than one with an alpha channel, so faded opaque pictures
// are drawn from a second upload in it.
inline constexpr Uint32 kSolidPixelFormat = SDL_PIXELFORMAT_RGB888;
// Marks (as texture user data) an upload whose every pixel is opaque.
inline int kOpaquePicture = 0;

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

}  // namespace platform::sdl_render

namespace platform {

// The SDL textures made for engine textures on one renderer. When the last backend goes, the
// uploads are destroyed and the engine textures forget them, so a texture that outlives the
// renderer never frees a handle twice.
struct SdlRenderBackend::Uploads {
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<engine::Texture*> textures;
    // For pictures with some transparency: which parts (sheet frames, mostly) have none, by
    // pixel rectangle, until the pixels change.
    std::unordered_map<const engine::Texture*, std::unordered_map<std::uint64_t, bool>> opaqueParts;
    // Uploads without an alpha channel, for opaque pictures drawn faded; made on first need.
    std::unordered_map<const engine::Texture*, SDL_Texture*> solidCopies;

    ~Uploads() { releaseAll(); }

    // Small faded pictures drawn scaled (particles), already scaled and faded the way SDL's
    // blitter would, by picture, source rectangle, size and opacity. SDL has no fast blitter
    // for a picture with transparency that is faded or scaled; it has one for neither.
    struct FadedKey {
        const engine::Texture* texture;
        std::uint64_t part;
        int w, h;
        std::uint8_t alpha;
        bool operator==(const FadedKey&) const = default;
    };
    struct FadedKeyHash {
        std::size_t operator()(const FadedKey& k) const {
            std::size_t h =
                std::hash<const void*>()(k.texture) ^ std::hash<std::uint64_t>()(k.part);
            return h * 31 + (static_cast<std::size_t>(k.w) << 20 ^
                             static_cast<std::size_t>(k.h) << 8 ^ k.alpha);
        }
    };
    std::unordered_map<FadedKey, FadedCopy, FadedKeyHash> fadedCopies;

    void destroy(const FadedCopy& copy) const {
        if (renderer) SDL_DestroyTexture(copy.texture);
        SDL_FreeSurface(copy.pixels);
    }
    // The pixels of pictures that faded copies are made from, in the renderer's layout.
    std::unordered_map<const engine::Texture*, SDL_Surface*> sourceSurfaces;

    void forgetFadedCopies() {
        for (auto& [key, copy] : fadedCopies) destroy(copy);
        fadedCopies.clear();
    }

    // Drops what was made from a picture's pixels, when they change or the picture goes.
    void forgetSolidCopy(const engine::Texture* texture) {
        if (auto it = sourceSurfaces.find(texture); it != sourceSurfaces.end()) {
            SDL_FreeSurface(it->second);
            sourceSurfaces.erase(it);
            for (auto f = fadedCopies.begin(); f != fadedCopies.end();) {
                if (f->first.texture != texture) {
                    ++f;
                    continue;
                }
                destroy(f->second);
                f = fadedCopies.erase(f);
            }
        }
        auto it = solidCopies.find(texture);
        if (it == solidCopies.end()) return;
        if (renderer) SDL_DestroyTexture(it->second);
        solidCopies.erase(it);
    }

    void releaseAll() {
        for (engine::Texture* t : textures) {
            if (renderer) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
            t->backendHandle = nullptr;
            t->backendVersion = 0;
            t->releaseBackendHandle = nullptr;
        }
        textures.clear();
        opaqueParts.clear();
        for (auto& [texture, copy] : solidCopies)
            if (renderer) SDL_DestroyTexture(copy);
        solidCopies.clear();
        forgetFadedCopies();
        for (auto& [texture, surface] : sourceSurfaces) SDL_FreeSurface(surface);
        sourceSurfaces.clear();
    }
};

}  // namespace platform
