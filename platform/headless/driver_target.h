#pragma once

#include <string>

#include "engine/core/math.h"

namespace platform {

// What the driver's commands act on: a running application that takes the finger and the
// Back key in design coordinates and runs frames of 1/60 s of the game's time. The input
// commands arrive through the engine's event dispatcher, the same for every platform, each
// followed by one frame; what a frame is, leaving and returning, the end of the run and
// pictures of the frame are the platform's.
class DriverTarget {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    virtual ~DriverTarget() = default;

    // One frame of kFrameSeconds.
    virtual void frame() = 0;
    // The application leaves or returns, then one frame.
    virtual void background() = 0;
    virtual void foreground() = 0;
    // The application's shutdown and the end of the engine's services.
    virtual void shutdown() = 0;
    // The current frame as a PNG file.
    virtual bool screenshot(const std::string& path) = 0;

    void frames(int count);
    // Whole frames closest to the duration.
    void wait(double seconds);
    // The game's seconds since launch.
    double time() const;

    // --- input, each followed by one frame ---
    void tap(engine::Vec2 at);
    void down(engine::Vec2 at);
    void move(engine::Vec2 at);
    void up(engine::Vec2 at);
    void cancel();
    // Down at `from`, moves spread over `seconds` of frames, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
    void keyBack();

    // The running scene as one JSON object ("null" when there is none).
    std::string dumpScene() const;
};

}  // namespace platform
