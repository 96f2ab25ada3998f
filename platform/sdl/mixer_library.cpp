/*
 * Fills one table of SDL2_mixer function pointers and hands the same table to each caller. The web
 * build takes the addresses of the linked functions; other builds look each one up by name in a
 * shared library opened on first use. mixerLibrary() keeps the outcome, table or error text, for
 * the life of the process, so a failed opening is not tried again.
 */
#include "platform/sdl/mixer_library.h"

#ifndef __EMSCRIPTEN__
#include "platform/core/shared_library.h"
#endif

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
const MixerLibrary* openMixerLibrary(std::string&) {
    // The entries are matched to the fields by position, so they must follow the order of
    // MixerLibrary. Mix_CloseAudio and Mix_Quit have the same signature, and swapping them would
    // still compile.
    static const MixerLibrary linked{
        Mix_OpenAudio,   Mix_CloseAudio,  Mix_Init,         Mix_Quit,       Mix_AllocateChannels,
        Mix_LoadWAV_RW,  Mix_LoadMUS_RW,  Mix_FreeChunk,    Mix_FreeMusic,  Mix_PlayChannel,
        Mix_HaltChannel, Mix_Volume,      Mix_SetPanning,   Mix_PlayMusic,  Mix_HaltMusic,
        Mix_PauseMusic,  Mix_ResumeMusic, Mix_PlayingMusic, Mix_PausedMusic};
    return &linked;
}
#else
const MixerLibrary* openMixerLibrary(std::string& why) {
    // The name SDL2_mixer's library has carried through every 2.x release.
    static SharedLibrary library("libSDL2_mixer-2.0.so.0");
    // Static like the library, because callers keep the returned pointer and the entries point
    // into the loaded library.
    static MixerLibrary table;
    library.find(table.openAudio, "Mix_OpenAudio");
    library.find(table.closeAudio, "Mix_CloseAudio");
    library.find(table.init, "Mix_Init");
    library.find(table.quit, "Mix_Quit");
    library.find(table.allocateChannels, "Mix_AllocateChannels");
    library.find(table.loadWavRw, "Mix_LoadWAV_RW");
    library.find(table.loadMusicRw, "Mix_LoadMUS_RW");
    library.find(table.freeChunk, "Mix_FreeChunk");
    library.find(table.freeMusic, "Mix_FreeMusic");
    library.find(table.playChannel, "Mix_PlayChannel");
    library.find(table.haltChannel, "Mix_HaltChannel");
    library.find(table.volume, "Mix_Volume");
    library.find(table.setPanning, "Mix_SetPanning");
    library.find(table.playMusic, "Mix_PlayMusic");
    library.find(table.haltMusic, "Mix_HaltMusic");
    library.find(table.pauseMusic, "Mix_PauseMusic");
    library.find(table.resumeMusic, "Mix_ResumeMusic");
    library.find(table.playingMusic, "Mix_PlayingMusic");
    library.find(table.pausedMusic, "Mix_PausedMusic");
    why = library.why();
    // A table with gaps is not handed out, so callers test one pointer instead of each entry.
    return library.complete() ? &table : nullptr;
}
#endif

}  // namespace

const MixerLibrary* mixerLibrary(std::string& why) {
    // Declared before the table, whose initialiser writes the reason into it; later calls copy the
    // stored text.
    static std::string error;
    static const MixerLibrary* const table = openMixerLibrary(error);
    why = error;
    return table;
}

}  // namespace platform
