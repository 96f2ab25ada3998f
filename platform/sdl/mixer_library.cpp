#include "platform/sdl/mixer_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <type_traits>

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
const MixerLibrary* openMixerLibrary(std::string&) {
    static const MixerLibrary linked{
        Mix_OpenAudio,   Mix_CloseAudio,  Mix_Init,         Mix_Quit,       Mix_AllocateChannels,
        Mix_LoadWAV_RW,  Mix_LoadMUS_RW,  Mix_FreeChunk,    Mix_FreeMusic,  Mix_PlayChannel,
        Mix_HaltChannel, Mix_Volume,      Mix_SetPanning,   Mix_PlayMusic,  Mix_HaltMusic,
        Mix_PauseMusic,  Mix_ResumeMusic, Mix_PlayingMusic, Mix_PausedMusic};
    return &linked;
}
#else
// The name SDL2_mixer's library has carried through every 2.x release.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

const MixerLibrary* openMixerLibrary(std::string& why) {
    // Never closed: the mixer's threads and callbacks may run until the process ends.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : std::string(kLibraryName) + " does not open";
        return nullptr;
    }
    static MixerLibrary table;
    bool complete = true;
    auto find = [&](auto& call, const char* name) {
        void* found = dlsym(library, name);
        if (!found && complete) why = std::string(kLibraryName) + " has no " + name;
        complete = complete && found;
        call = reinterpret_cast<std::remove_reference_t<decltype(call)> >(found);
    };
    find(table.openAudio, "Mix_OpenAudio");
    find(table.closeAudio, "Mix_CloseAudio");
    find(table.init, "Mix_Init");
    find(table.quit, "Mix_Quit");
    find(table.allocateChannels, "Mix_AllocateChannels");
    find(table.loadWavRw, "Mix_LoadWAV_RW");
    find(table.loadMusicRw, "Mix_LoadMUS_RW");
    find(table.freeChunk, "Mix_FreeChunk");
    find(table.freeMusic, "Mix_FreeMusic");
    find(table.playChannel, "Mix_PlayChannel");
    find(table.haltChannel, "Mix_HaltChannel");
    find(table.volume, "Mix_Volume");
    find(table.setPanning, "Mix_SetPanning");
    find(table.playMusic, "Mix_PlayMusic");
    find(table.haltMusic, "Mix_HaltMusic");
    find(table.pauseMusic, "Mix_PauseMusic");
    find(table.resumeMusic, "Mix_ResumeMusic");
    find(table.playingMusic, "Mix_PlayingMusic");
    find(table.pausedMusic, "Mix_PausedMusic");
    return complete ? &table : nullptr;
}
#endif

}  // namespace

const MixerLibrary* mixerLibrary(std::string& why) {
    static std::string error;
    static const MixerLibrary* const table = openMixerLibrary(error);
    why = error;
    return table;
}

}  // namespace platform
