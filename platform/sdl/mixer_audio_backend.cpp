/*
 * Plays effects and music through SDL_mixer, whose functions are reached through the table that
 * mixerLibrary() returns. The constructor opens the device, falling back to SDL's dummy driver,
 * and open_ records whether that worked; the playing methods test it before they touch mix_, which
 * may be null. Effects and music tracks are loaded on first use and cached by file name until
 * closeDevice() frees them. Sounds that cannot be loaded are cached too, as silent entries.
 */
#include "platform/sdl/mixer_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "platform/sdl/mixer_library.h"

namespace platform {

namespace {
constexpr const char* kComponent = "audio";
// The number of effects that can sound at once; music has its own place in SDL_mixer and takes
// none of these.
constexpr int kChannels = 16;

// Whether any sound output could exist: a sound card or a sound server's socket. Without one,
// probing the real drivers only prints the sound libraries' own complaints on stderr.
// A browser always has its own sound output, which the page starts on the first touch.
bool soundOutputLikely() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    // The error_code overloads keep a failed lookup from throwing out of the constructor.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec) && !std::filesystem::is_empty("/dev/snd", ec))
        return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return false;
#endif
}

// On failure the audio subsystem is closed again. Besides keeping the calls balanced, this lets a
// second attempt choose its driver afresh, since SDL reads SDL_AUDIODRIVER when the subsystem
// starts. The buffer of 1024 frames at 44100 Hz is about 23 ms of sound.
bool openMixer(const MixerLibrary& mix) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix.openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    open_ = openDevice();
}

MixerAudioBackend::~MixerAudioBackend() {
    closeDevice();
}

bool MixerAudioBackend::openDevice() {
    std::string missing;
    mix_ = mixerLibrary(missing);
    if (!mix_) {
        engine::log::warn(kComponent, "no audio at all (" + missing + "); staying silent");
        return false;
    }
    // A driver the user chose is honoured as it is.
    if (!std::getenv("SDL_AUDIODRIVER") && !soundOutputLikely())
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool opened = openMixer(*mix_);
    if (!opened) {
        // Copied before the retry, which may replace SDL's error text; the warning then gives the
        // reason the first attempt failed.
        std::string reason = SDL_GetError();
        // No sound card (a server, a container): the dummy driver keeps time without output.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = openMixer(*mix_);
        if (!opened) {
            engine::log::warn(kComponent, "no audio at all (" + reason + "); staying silent");
            return false;
        }
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    dummy_ = driver && std::strcmp(driver, "dummy") == 0;
    if (dummy_) engine::log::info(kComponent, "no audio device; playing on the dummy driver");
    // Only a warning: the device stays open, and sounds in other formats can still play.
    if ((mix_->init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        engine::log::warn(kComponent, std::string("no MP3 decoding: ") + Mix_GetError());
    mix_->allocateChannels(kChannels);
    return true;
}

// Safe to repeat, as end() and the destructor both come here: open_ turns false at the end and
// later calls return. Playback stops before the sounds are freed, and they are freed before the
// mixer closes.
void MixerAudioBackend::closeDevice() {
    if (!open_) return;
    mix_->haltChannel(-1);
    mix_->haltMusic();
    for (auto& [name, chunk] : effects_)
        if (chunk) mix_->freeChunk(chunk);
    effects_.clear();
    for (auto& [name, t] : tracks_)
        if (t->music) mix_->freeMusic(t->music);
    // Drops the file bytes, so it must follow freeMusic: the music objects read from them.
    tracks_.clear();
    mix_->closeAudio();
    mix_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

int MixerAudioBackend::volumeFor(float gain) {
    // Gains outside 0 to 1 are clamped. With MIX_MAX_VOLUME at 128, a gain of 0.5 gives 64.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Panning only lowers the far side and leaves the near one full: 0 gives 255 and 255, 0.5 gives
// 128 on the left and 255 on the right, and -1 gives 255 and 0.
void MixerAudioBackend::panningFor(float pan, int& left, int& right) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = static_cast<int>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    right = static_cast<int>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
}

Mix_Chunk* MixerAudioBackend::effect(const std::string& file) {
    if (auto it = effects_.find(file); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto bytes = engine::files().readAsset(file)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The chunk is decoded into memory of its own here, so `bytes` may go at the end of the
        // block. The 1 makes the loader close `rw`.
        chunk = rw ? mix_->loadWavRw(rw, 1) : nullptr;
        if (!chunk)
            engine::log::warnOnce(
                kComponent, file,
                "sound \"" + file + "\" does not decode (" + Mix_GetError() + "); staying silent");
    } else {
        engine::log::warnOnce(kComponent, file, "missing sound \"" + file + "\"; staying silent");
    }
    // A null is stored as well, so a missing or broken file is read once and not on every play.
    effects_[file] = chunk;
    return chunk;
}

MixerAudioBackend::Track* MixerAudioBackend::track(const std::string& file) {
    if (auto it = tracks_.find(file); it != tracks_.end()) return it->second.get();
    auto t = std::make_unique<Track>();
    if (auto bytes = engine::files().readAsset(file)) {
        // Music is decoded while it plays, so the file's bytes must live as long as the track.
        // They move into it before `rw` is made, so that `rw` points at their final place.
        t->bytes = std::move(*bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(t->bytes.data(), static_cast<int>(t->bytes.size()));
        t->music = rw ? mix_->loadMusicRw(rw, 1) : nullptr;
        if (!t->music)
            engine::log::warnOnce(
                kComponent, file,
                "music \"" + file + "\" does not decode (" + Mix_GetError() + "); staying silent");
    } else {
        engine::log::warnOnce(kComponent, file, "missing music \"" + file + "\"; staying silent");
    }
    // The map holds the track by unique_ptr, so this pointer stays valid when the map grows. It is
    // not null even after a failed load; callers check t->music instead.
    Track* raw = t.get();
    tracks_[file] = std::move(t);
    return raw;
}

void MixerAudioBackend::playEffect(const std::string& file, bool loop, float, float pan,
                                   float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    int channel = mix_->playChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    // The channel is known only once the sound has started. Its volume is left over from the last
    // sound there, so it is set on every play.
    mix_->volume(channel, volumeFor(gain));
    int left = 255, right = 255;
    panningFor(pan, left, right);
    mix_->setPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void MixerAudioBackend::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    Track* t = track(file);
    // The old music stops even if the new file has no playable music, so a failed change leaves
    // silence.
    mix_->haltMusic();
    // The count differs from that of effects: here 1 means play once, while playChannel takes 0
    // extra repeats for the same. For both, -1 loops without end.
    if (t->music) mix_->playMusic(t->music, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    if (open_) mix_->haltMusic();
}

void MixerAudioBackend::pauseMusic() {
    if (open_) mix_->pauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (open_) mix_->resumeMusic();
}

bool MixerAudioBackend::isMusicPlaying() const {
    // SDL_mixer still reports paused music as playing, so the pause is checked separately.
    return open_ && mix_->playingMusic() != 0 && mix_->pausedMusic() == 0;
}

void MixerAudioBackend::end() {
    closeDevice();
}

}  // namespace platform
