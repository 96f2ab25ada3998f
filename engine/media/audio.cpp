/*
 * Logs every sound request, then passes it to the backend when one is installed. Music requests
 * and the final shutdown also update the service's own music state in between, so that state is
 * current with or without a backend. When asked whether music plays, the backend's answer wins if
 * there is one. The recording backend runs the same state machine without making sound.
 */
#include "engine/media/audio.h"

#include <utility>

namespace engine {

void MusicState::start(const std::string& file) {
    track_ = file;
    phase_ = Phase::Playing;
}

void MusicState::stop() {
    phase_ = Phase::Stopped;
}

void MusicState::pause() {
    // A stopped track stays Stopped here, so a pause followed by a resume cannot revive it.
    if (phase_ == Phase::Playing) phase_ = Phase::Paused;
}

// Resuming brings back a paused track only; a stopped one stays silent.
void MusicState::resume() {
    if (phase_ == Phase::Paused) phase_ = Phase::Playing;
}

void RecordingAudioBackend::playEffect(const std::string&, bool, float, float, float) {
    ++effects_;
}
void RecordingAudioBackend::playMusic(const std::string& file, bool) {
    music_.start(file);
}
void RecordingAudioBackend::stopMusic() {
    music_.stop();
}
void RecordingAudioBackend::pauseMusic() {
    music_.pause();
}
void RecordingAudioBackend::resumeMusic() {
    music_.resume();
}
void RecordingAudioBackend::end() {
    music_.stop();
    ended_ = true;
}

// Destroys the previous backend; music already started is not started again on the new one.
void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

void AudioService::setTimeSource(std::function<double()> now) {
    now_ = std::move(now);
}

void AudioService::record(const char* op, const std::string& file, bool loop) {
    // Dropping the older half at once keeps the cost of a push constant on average.
    if (events_.size() >= kMaxKeptEvents) {
        // At 4096 events the oldest 2048 go, leaving 2049 after the push below.
        events_.erase(events_.begin(), events_.begin() + kMaxKeptEvents / 2);
    }
    events_.push_back({now_ ? now_() : 0.0, op, file, loop});
}

void AudioService::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    record("effect", file, loop);
    if (backend_) backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioService::playMusic(const std::string& file, bool loop) {
    record("music", file, loop);
    music_.start(file);
    if (backend_) backend_->playMusic(file, loop);
}

void AudioService::stopMusic() {
    record("stop_music");
    music_.stop();
    if (backend_) backend_->stopMusic();
}

void AudioService::pauseMusic() {
    record("pause_music");
    music_.pause();
    if (backend_) backend_->pauseMusic();
}

void AudioService::resumeMusic() {
    record("resume_music");
    music_.resume();
    if (backend_) backend_->resumeMusic();
}

bool AudioService::isMusicPlaying() const {
    return backend_ ? backend_->isMusicPlaying() : music_.isPlaying();
}

void AudioService::end() {
    record("end");
    music_.stop();
    if (backend_) backend_->end();
}

std::vector<AudioEvent> AudioService::takeEvents() {
    // Leaves the log empty, so an event is handed out once.
    return std::exchange(events_, {});
}

AudioService& audio() {
    // Built on the first call and destroyed at exit together with its backend.
    static AudioService service;
    return service;
}

}  // namespace engine
