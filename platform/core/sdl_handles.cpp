/*
 * Runs when a handle's unique_ptr lets go, overload resolution on the pointer type choosing the
 * SDL call; null handles never get here.
 */
#include "platform/core/sdl_handles.h"

#include <SDL.h>

namespace platform {

void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}

void SdlDeleter::operator()(SDL_Surface* surface) const {
    // Surfaces are reference counted, so this drops one reference and frees only at the last.
    SDL_FreeSurface(surface);
}

void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

}  // namespace platform
