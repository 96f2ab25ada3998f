#pragma once

#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/ref.h"

namespace engine {

class Sprite;

// One picture of a frame animation: a frame of a loaded sheet or a whole picture file.
struct AnimationFrame {
    std::string name;
    bool sheetFrame = true;
};

// A list of pictures shown one after another, each for the same delay, repeated `loops` times.
class Animation : public RefCounted {
  public:
    Animation(float delayPerFrame, unsigned loops);
    static Ref<Animation> create(float delayPerFrame, unsigned loops = 1) {
        return make<Animation>(delayPerFrame, loops);
    }
    static Ref<Animation> createWithFrameNames(const std::vector<std::string>& frameNames,
                                               float delayPerFrame, unsigned loops = 1);
    static Ref<Animation> createWithFiles(const std::vector<std::string>& fileNames,
                                          float delayPerFrame, unsigned loops = 1);

    void addFrameName(std::string frameName);
    void addFile(std::string fileName);
    const std::vector<AnimationFrame>& frames() const { return frames_; }

    float delayPerFrame() const { return delay_; }
    void setDelayPerFrame(float seconds) { delay_ = seconds; }
    unsigned loops() const { return loops_; }
    // At least one pass is always played.
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    // Whether the sprite goes back to the picture it had before, once the animation ends.
    bool restoresOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }

    // Seconds for all loops.
    float duration() const;

  private:
    std::vector<AnimationFrame> frames_;
    float delay_;
    unsigned loops_;
    bool restoreOriginal_ = false;
};

// Plays an animation on a sprite: frame k of a pass is shown from k delays after the start
// until the next frame is due. Any other kind of node is left alone.
class Animate : public TimedAction {
  public:
    explicit Animate(Ref<Animation> animation);
    // Plays `loops` passes instead of the animation's own count.
    Animate(Ref<Animation> animation, unsigned loops);
    static Ref<Animate> create(Ref<Animation> animation) { return make<Animate>(animation); }
    // One pass of the animation, then the sprite removes itself from its parent.
    static Ref<Action> playOnceThenRemove(Ref<Animation> animation);

    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override { return make<Animate>(animation_, loops_); }

    Animation* animation() const { return animation_.get(); }

  private:
    void show(const AnimationFrame& frame);

    Ref<Animation> animation_;
    unsigned loops_;
    Sprite* sprite_ = nullptr;
    long shownStep_ = -1;
    AnimationFrame original_;
    bool hasOriginal_ = false;
};

}  // namespace engine
