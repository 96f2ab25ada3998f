#pragma once

namespace engine {

// "The current time in seconds" for reseeding random numbers. The window platform reads the
// wall clock; headless runs pin it (--epoch) and advance it with virtual time.
class WallClock {
  public:
    double now() const;
    // Pins the clock: now() returns epoch plus the virtual time that passed since pinning.
    void pin(double epoch);
    void unpin();
    void advance(double dt);
    bool pinned() const { return pinned_; }

  private:
    bool pinned_ = false;
    double epoch_ = 0;
    double virtualSincePin_ = 0;
};

WallClock& wallClock();

}  // namespace engine
