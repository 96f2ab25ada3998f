#include "engine/action/action.h"

#include <algorithm>

namespace engine {

namespace {
// Frames of 1/60 s add up with rounding error; treat "within a microsecond" as arrived.
constexpr double kArrivedEpsilon = 1e-6;
}  // namespace

void Action::start(Node* target) {
    target_ = target;
}

void Action::stop() {}

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    firstStep_ = true;
}

float TimedAction::step(float dt) {
    if (done_) return dt;
    if (duration_ <= 0) {
        update(1.0f);
        done_ = true;
        return dt;
    }
    firstStep_ = false;
    elapsed_ += dt;
    if (elapsed_ + kArrivedEpsilon >= duration_) {
        update(1.0f);
        done_ = true;
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

}  // namespace engine
