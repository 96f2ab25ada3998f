#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Whether a music track is playing, paused or stopped, as a player would hear it.
class MusicState {
  public:
    void start(const std::string& file);
    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return phase_ == Phase::Playing; }
    bool isPaused() const { return phase_ == Phase::Paused; }
    // The track last started; kept after it stops.
    const std::string& track() const { return track_; }

  private:
    enum class Phase { Stopped, Playing, Paused };
    Phase phase_ = Phase::Stopped;
    std::string track_;
};

// What a platform implements to make sound. File names are asset names; a backend that cannot
// load one logs once per name and stays silent.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // Shuts sound down for good.
    virtual void end() = 0;
};

// A silent backend that keeps the music state a real one would report; used headless.
class RecordingAudioBackend : public AudioBackend {
  public:
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return music_.isPlaying(); }
    void end() override;

    const MusicState& music() const { return music_; }
    int effectCount() const { return effects_; }
    bool ended() const { return ended_; }

  private:
    MusicState music_;
    int effects_ = 0;
    bool ended_ = false;
};

// One request made to the audio service, whatever the backend did with it.
struct AudioEvent {
    double t = 0.0;
    std::string op;  // effect, music, stop_music, pause_music, resume_music or end
    std::string file;
    bool loop = false;
};

// The sound the game asks for. Requests go to the installed backend and are always logged as
// events, so tests and the headless driver can see what was asked and when. Without a backend
// the service keeps the music state itself, and a started track plays until it is stopped.
class AudioService {
  public:
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }
    // Stamps events; 0 until set (headless passes its virtual clock).
    void setTimeSource(std::function<double()> now);

    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    void end();

    // Events since the last take, oldest first. A window never takes them, so only the newest
    // kMaxKeptEvents are kept and a long session does not grow the log without bound.
    std::vector<AudioEvent> takeEvents();
    static constexpr std::size_t kMaxKeptEvents = 4096;

  private:
    void record(const char* op, const std::string& file = "", bool loop = false);

    std::unique_ptr<AudioBackend> backend_;
    MusicState music_;
    std::vector<AudioEvent> events_;
    std::function<double()> now_;
};

// The audio service the running application uses.
AudioService& audio();

}  // namespace engine
