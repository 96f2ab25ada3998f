#pragma once

#include <string>

#include "engine/action/action_manager.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"

namespace engine {

class Scene;
class RenderBackend;

enum class TransitionKind { None, Fade, PageTurnBackward };

// The back of a page being turned, seen as a band from the fold to the page's edge: the
// colour at the fold and at the edge.
struct PagePaper {
    Color4 fold;
    Color4 edge;
};

// A scene change in progress: both scenes are on screen, touches and keys are blocked.
struct Transition {
    TransitionKind kind = TransitionKind::None;
    Ref<Scene> outgoing;
    Ref<Scene> incoming;
    float duration = 0;
    double elapsed = 0;
    PagePaper paper;
    float progress() const {
        return duration > 0 ? static_cast<float>(elapsed < duration ? elapsed / duration : 1.0)
                            : 1.0f;
    }
};

// Runs the current scene: owns the virtual clock (scheduler), the actions, input routing, the
// scene changes and the mapping of the design area onto the window.
class Director {
  public:
    static Director& get();

    // --- scenes ---
    void runWithScene(const Ref<Scene>& scene);
    // The change happens at the start of the next frame; keys are held back until then.
    void replaceScene(const Ref<Scene>& scene);
    void replaceSceneWithFade(const Ref<Scene>& scene, float duration = 0.5f);
    // The page is turned back: the new scene comes in from the left over the old one, the
    // turning page showing its back in the caller's paper.
    void replaceSceneWithPageTurn(const Ref<Scene>& scene, float duration, PagePaper paper);
    Scene* runningScene() const { return running_.get(); }
    const Transition* transition() const {
        return transition_.kind == TransitionKind::None ? nullptr : &transition_;
    }

    // --- frame loop ---
    // One frame of dt seconds: pending scene change, timers and updates, actions, transition.
    void mainLoop(float dt);
    // Draws the current frame (scene or transition) into the backend.
    void drawFrame(RenderBackend& backend);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    unsigned long long frameCount() const { return frames_; }
    // Virtual seconds since start.
    double time() const { return scheduler_.time(); }

    // --- view and sizes ---
    void setViewName(std::string name) {
        viewName_ = std::move(name);
        hasView_ = true;
    }
    const std::string& viewName() const { return viewName_; }
    bool hasView() const { return hasView_; }
    // Window size in pixels.
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size frameSize() const { return frameSize_; }
    // The design area is kept whole and scaled uniformly to the window (bars where needed).
    void setDesignResolution(Size design) { design_ = design; }
    Size designResolution() const { return design_; }
    Size winSize() const { return design_; }
    Size visibleSize() const { return design_; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    // Where the design area lands in the window: pixel rectangle (y down) and scale.
    Rect viewportInPixels() const;
    float viewScale() const;
    // A window pixel (y down) as a design point (y up).
    Vec2 windowToDesign(Vec2 pixel) const;

    // --- services ---
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }

    // Ends the running scene (exit callbacks run) and forgets it.
    void end();
    // Drops all state, for a fresh start in the same process (tests).
    void reset();

  private:
    Director() = default;
    void setPending(const Ref<Scene>& scene, TransitionKind kind, float duration,
                    PagePaper paper = {});
    void startTransition(Scene* scene, TransitionKind kind, float duration, PagePaper paper);
    void swapInPending();
    void finishTransition();
    void drawPageFold(RenderBackend& backend, float edge, float progress) const;

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Ref<Scene> running_;
    Ref<Scene> pending_;
    TransitionKind pendingKind_ = TransitionKind::None;
    float pendingDuration_ = 0;
    PagePaper pendingPaper_;
    Transition transition_;
    // Both come from the platform and the application.
    Size design_;
    Size frameSize_;
    std::string viewName_;
    bool hasView_ = false;
    bool animating_ = true;
    bool paused_ = false;
    double interval_ = 1.0 / 60;
    unsigned long long frames_ = 0;
    // How often the memory budget is looked at between screens: about once a second.
    static constexpr unsigned kBudgetCheckFrames = 60;
    // A scene went since the last frame: the caches give back what only it showed.
    bool sceneRetired_ = false;
};

}  // namespace engine
