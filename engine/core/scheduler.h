#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Per-frame updates and fixed-interval timers, keyed by target. Everything reads the one virtual
// clock the director advances, so durations are exact in virtual time. Timers of a paused
// target (a node that is not on screen) keep their state but do not fire.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    // One update per frame; lower priority runs first, equal priorities in scheduling order.
    void scheduleUpdate(const void* target, Callback callback, int priority = 0,
                        bool paused = false);
    void unscheduleUpdate(const void* target);

    // A timer named `key`: first fires after `delay` (or `interval` when delay is negative),
    // then every `interval` seconds, `repeat` more times. Re-scheduling a key replaces its
    // interval but keeps the elapsed time.
    void schedule(const void* target, std::string key, Callback callback, float interval,
                  unsigned repeat = kForever, float delay = -1, bool paused = false);
    void unschedule(const void* target, std::string_view key);
    bool isScheduled(const void* target, std::string_view key) const;

    void unscheduleAll(const void* target);
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Advances the clock by dt seconds, firing what falls due.
    void tick(float dt);
    double time() const { return time_; }
    void reset();

  private:
    struct Update {
        const void* target;
        Callback callback;
        int priority;
        bool paused;
        bool dead;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeatsLeft;  // kForever for never-ending
        double elapsed;
        bool firstFired;
        bool paused;
        bool dead;
    };
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    double time_ = 0;
    int ticking_ = 0;
    void purge();
};

}  // namespace engine
