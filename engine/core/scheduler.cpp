/*
 * Each tick runs the live, unpaused updates in priority order, then the timers whose wait is over.
 * Within a tick, scheduling appends and unscheduling just sets a dead mark, so the indices the
 * loops hold stay valid. Dead entries are purged and updates re-sorted once the outermost tick
 * ends; outside a tick this happens at once.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Elapsed time is a sum of float steps and can round to just under the due time; without this
// slack the timer would fire a frame late.
constexpr double kEpsilon = 1e-6;
}

// A live update of the target takes the new callback but keeps its place, priority and paused
// state. A dead one is passed over, so a target can be unscheduled and scheduled again within one
// tick.
void Scheduler::scheduleUpdate(const void* target, Callback callback, int priority, bool paused) {
    for (auto& u : updates_) {
        if (u.target == target && !u.dead) {
            u.callback = std::move(callback);
            return;
        }
    }
    Update u{target, std::move(callback), priority, paused, false};
    if (ticking_) {
        // Keep indices stable while iterating: append, then the next purge re-sorts.
        updates_.push_back(std::move(u));
        return;
    }
    // upper_bound lands behind equal priorities: adding 0 to -1, 0, 5 inserts at index 2, after
    // the older 0.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const Update& e) { return p < e.priority; });
    updates_.insert(at, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    if (!ticking_) purge();
}

void Scheduler::schedule(const void* target, std::string key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    for (auto& t : timers_) {
        if (t.target == target && t.key == key && !t.dead) {
            t.interval = interval;
            t.callback = std::move(callback);
            return;
        }
    }
    timers_.push_back(Timer{target, std::move(key), std::move(callback), interval,
                            delay < 0 ? interval : delay, repeat, 0.0, false, paused, false});
}

void Scheduler::unschedule(const void* target, std::string_view key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!ticking_) purge();
}

bool Scheduler::isScheduled(const void* target, std::string_view key) const {
    for (const auto& t : timers_)
        if (t.target == target && t.key == key && !t.dead) return true;
    return false;
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    if (!ticking_) purge();
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
}

void Scheduler::tick(float dt) {
    time_ += dt;
    ++ticking_;
    // Index loops: callbacks may schedule more (appended, not run this frame) or unschedule.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        // Copied because the callback may append to updates_, which can move the entries while the
        // function is still running.
        Callback cb = updates_[i].callback;
        cb(dt);
    }
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].dead || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        // A long frame may owe several firings of a short timer.
        while (!timers_[i].dead) {
            Timer& t = timers_[i];
            double due = t.firstFired ? t.interval : t.delay;
            if (t.elapsed + kEpsilon < due) break;
            // The remainder carries over: with interval and first delay 0.1, a frame of 0.25 fires
            // twice and leaves 0.05.
            t.elapsed -= due;
            if (t.elapsed < 0) t.elapsed = 0;
            t.firstFired = true;
            bool last = false;
            if (t.repeatsLeft != kForever) {
                // A repeat of 2 gives three firings: the count goes 2, 1, 0, and the one that
                // finds 0 is the last.
                if (t.repeatsLeft == 0)
                    last = true;
                else
                    --t.repeatsLeft;
            }
            // Marked before the call, so the callback can schedule the same key as a new timer.
            if (last) t.dead = true;
            Callback cb = t.callback;
            float firedDt = static_cast<float>(due);
            cb(firedDt);
            // An interval of zero is due again at once and would loop forever. The entry is
            // indexed anew because t may dangle after the callback.
            if (timers_[i].interval <= 0) break;
        }
    }
    --ticking_;
    if (!ticking_) purge();
}

void Scheduler::purge() {
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    // Updates appended during a tick move into place here; stability keeps scheduling order among
    // equal priorities.
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const Update& a, const Update& b) { return a.priority < b.priority; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::reset() {
    updates_.clear();
    timers_.clear();
    time_ = 0;
}

}  // namespace engine
