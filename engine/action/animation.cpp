/*
 * Plays picture lists on sprites as timed actions. An Animation holds the names, the delay and the
 * loop count; an Animate turns the progress t of its duration into a step over all passes and
 * shows that step's picture. start() must come before update(), since it finds the sprite, saves
 * its current picture and shows the first frame. stop() puts the saved picture back if the
 * animation asks for it.
 */
#include "engine/action/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {
// A frame that is due on an exact frame boundary of the virtual clock counts as due, despite
// the rounding of summed frame times.
constexpr double kDueEpsilon = 1e-4;

float passDuration(const Animation& a, unsigned loops) {
    return a.delayPerFrame() * static_cast<float>(a.frames().size()) *
           static_cast<float>(std::max(loops, 1u));
}
}  // namespace

Animation::Animation(float delayPerFrame, unsigned loops)
    : delay_(delayPerFrame), loops_(loops > 0 ? loops : 1) {}

Ref<Animation> Animation::createWithFrameNames(const std::vector<std::string>& frameNames,
                                               float delayPerFrame, unsigned loops) {
    auto a = create(delayPerFrame, loops);
    for (const auto& name : frameNames) a->addFrameName(name);
    return a;
}

Ref<Animation> Animation::createWithFiles(const std::vector<std::string>& fileNames,
                                          float delayPerFrame, unsigned loops) {
    auto a = create(delayPerFrame, loops);
    for (const auto& name : fileNames) a->addFile(name);
    return a;
}

void Animation::addFrameName(std::string frameName) {
    frames_.push_back({std::move(frameName), true});
}

void Animation::addFile(std::string fileName) {
    frames_.push_back({std::move(fileName), false});
}

float Animation::duration() const {
    return passDuration(*this, loops_);
}

// Copies the reference rather than moving it, because the second argument reads the same parameter
// and argument order is not fixed.
Animate::Animate(Ref<Animation> animation)
    : Animate(animation, animation ? animation->loops() : 1) {}

// The base is initialised before animation_, so the duration is computed before the parameter is
// moved from. It is computed once: frames added later share that same time.
Animate::Animate(Ref<Animation> animation, unsigned loops)
    : TimedAction(animation ? passDuration(*animation, loops) : 0),
      animation_(std::move(animation)),
      loops_(std::max(loops, 1u)) {}

Ref<Action> Animate::playOnceThenRemove(Ref<Animation> animation) {
    return Sequence::create({make<Animate>(std::move(animation), 1u), RemoveSelf::create()});
}

void Animate::start(Node* target) {
    TimedAction::start(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // With -1 no step counts as shown, so update(0) below sets the first picture even when the
    // action is started again.
    shownStep_ = -1;
    hasOriginal_ = false;
    if (!sprite_ || !animation_ || animation_->frames().empty()) return;
    original_ = {sprite_->imageName(), sprite_->isFrame()};
    hasOriginal_ = true;
    update(0);
}

void Animate::update(float t) {
    if (!sprite_ || !animation_) return;
    const auto& frames = animation_->frames();
    if (frames.empty()) return;
    const long steps = static_cast<long>(frames.size()) * static_cast<long>(loops_);
    // With 4 frames and 2 loops there are 8 steps, so t = 0.625 gives step 5, which is frame 1 of
    // the second pass. At t = 1 the last frame stays instead of wrapping to the first.
    long step = t >= 1 ? steps - 1
                       : static_cast<long>(std::floor(
                             static_cast<double>(t) * static_cast<double>(steps) + kDueEpsilon));
    // Covers a t below 0, and a t just under 1 that the epsilon lifts to `steps`.
    step = std::clamp(step, 0L, steps - 1);
    if (step == shownStep_) return;
    shownStep_ = step;
    show(frames[static_cast<std::size_t>(step) % frames.size()]);
}

void Animate::show(const AnimationFrame& frame) {
    if (frame.sheetFrame)
        sprite_->setFrameByName(frame.name);
    else
        sprite_->setImageFile(frame.name);
}

void Animate::stop() {
    // hasOriginal_ is set only when animation_ is non-null, so it also guards the dereference
    // here.
    if (sprite_ && hasOriginal_ && animation_->restoresOriginalFrame() && shownStep_ >= 0)
        show(original_);
    hasOriginal_ = false;
    TimedAction::stop();
}

}  // namespace engine
