#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform {

// The SDL2_mixer calls the audio backend makes, through one table. On the desktop the library
// is opened when a window's audio starts rather than when the process starts: a headless run
// (the tests, the tour, the driver) then never loads it nor the fourteen sound libraries it
// pulls in, which cost every such start about 6 ms on this machine. The web build links it in.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWavRw;
    decltype(&Mix_LoadMUS_RW) loadMusicRw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_SetPanning) setPanning;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
    decltype(&Mix_PlayingMusic) playingMusic;
    decltype(&Mix_PausedMusic) pausedMusic;
};

// The table, opened on the first call; null when the library or one of its calls cannot be
// found, and then `why` says what is missing.
const MixerLibrary* mixerLibrary(std::string& why);

}  // namespace platform
