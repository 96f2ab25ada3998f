#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

struct MixerLibrary;

// Plays sound with SDL2_mixer. Effects are decoded once and kept; music streams from bytes
// kept in memory. Without an audio device it runs on SDL's dummy driver, so timing and the
// music state still behave, and says so once in the log. A sound that is missing or does not
// decode stays silent and is logged once. Pitch is not supported by the mixer and is ignored.
class MixerAudioBackend : public engine::AudioBackend {
  public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    bool isOpen() const { return open_; }
    bool onDummyDriver() const { return dummy_; }

    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void end() override;

    // Mixer volume (0 to 128) and stereo levels (0 to 255) for a gain in [0, 1] and a pan in
    // [-1 (left), 1 (right)].
    static int volumeFor(float gain);
    static void panningFor(float pan, int& left, int& right);

  private:
    struct Track {
        std::vector<unsigned char> bytes;  // the stream reads from here while the track lives
        Mix_Music* music = nullptr;
    };
    bool openDevice();
    Mix_Chunk* effect(const std::string& file);
    Track* track(const std::string& file);
    void closeDevice();

    const MixerLibrary* mix_ = nullptr;  // set while the device opens
    bool open_ = false;
    bool dummy_ = false;
    std::unordered_map<std::string, Mix_Chunk*> effects_;  // null: failed once, stays silent
    std::unordered_map<std::string, std::unique_ptr<Track>> tracks_;
};

}  // namespace platform
