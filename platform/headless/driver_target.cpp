/*
 * Builds the driver's input and waiting commands out of two things: calls to the director's event
 * dispatcher and the platform's virtual frame(). Each touch step delivers its event first and then
 * runs a frame, so the game has handled the event before the command returns. Longer gestures are
 * made of the short ones.
 */
#include "platform/headless/driver_target.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"

namespace platform {

namespace {
// All touch commands share this one id, so a move or an end refers to the touch that down() began.
constexpr int kFinger = 0;
}

void DriverTarget::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void DriverTarget::wait(double seconds) {
    if (seconds <= 0) return;
    // Rounds to the nearest frame: 0.02 s is 1.2 frames and runs 1, while 0.005 s is 0.3 and runs
    // none.
    frames(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

double DriverTarget::time() const {
    return engine::Director::get().time();
}

void DriverTarget::down(engine::Vec2 at) {
    engine::Director::get().events().touchBegan(kFinger, at);
    frame();
}

void DriverTarget::move(engine::Vec2 at) {
    engine::Director::get().events().touchMoved(kFinger, at);
    frame();
}

void DriverTarget::up(engine::Vec2 at) {
    engine::Director::get().events().touchEnded(kFinger, at);
    frame();
}

void DriverTarget::cancel() {
    engine::Director::get().events().touchCancelled(kFinger);
    frame();
}

void DriverTarget::tap(engine::Vec2 at) {
    down(at);
    up(at);
}

void DriverTarget::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    down(from);
    // At least one step, so a drag of zero duration still moves and the division below never has a
    // zero divisor.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds)));
    for (int i = 1; i <= steps; ++i) {
        // Starts at 1 / steps and ends at exactly 1. From x 0 to 90 over 0.05 s there are 3 steps,
        // at 30, 60 and 90; with down and up the drag takes 5 frames.
        float f = static_cast<float>(i) / static_cast<float>(steps);
        move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    up(to);
}

void DriverTarget::keyBack() {
    engine::EventDispatcher& events = engine::Director::get().events();
    // Press and release both arrive before the one frame, unlike tap(), which runs a frame between
    // its two halves.
    events.keyPressed(engine::keys::kBack);
    events.keyReleased(engine::keys::kBack);
    frame();
}

std::string DriverTarget::dumpScene() const {
    engine::Scene* scene = engine::Director::get().runningScene();
    if (!scene) return "null";
    engine::JsonWriter out;
    scene->describe(out);
    return out.take();
}

}  // namespace platform
