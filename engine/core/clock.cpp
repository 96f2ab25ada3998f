/*
 * Gives the time in seconds from the system clock or, while pinned, from a set epoch plus the
 * steps passed to advance(). Pinning again restarts that sum at zero; unpinned, advance() does
 * nothing.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

double WallClock::now() const {
    if (pinned_) return epoch_ + virtualSincePin_;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void WallClock::pin(double epoch) {
    pinned_ = true;
    epoch_ = epoch;
    virtualSincePin_ = 0;
}

void WallClock::unpin() {
    pinned_ = false;
}

void WallClock::advance(double dt) {
    if (pinned_) virtualSincePin_ += dt;
}

WallClock& wallClock() {
    static WallClock clock;
    return clock;
}

}  // namespace engine
