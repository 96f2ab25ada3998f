#include "engine/director/director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/media/memory_budget.h"
#include "engine/media/render_backend.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/scene.h"

namespace engine {

Director& Director::get() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return *director;
}

void Director::runWithScene(const Ref<Scene>& scene) {
    if (running_ || !scene) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    events_.setRoot(scene.get());
    scene->onEnter();
}

void Director::replaceScene(const Ref<Scene>& scene) {
    setPending(scene, TransitionKind::None, 0);
}

void Director::replaceSceneWithFade(const Ref<Scene>& scene, float duration) {
    setPending(scene, TransitionKind::Fade, duration);
}

void Director::replaceSceneWithPageTurn(const Ref<Scene>& scene, float duration, PagePaper paper) {
    setPending(scene, TransitionKind::PageTurnBackward, duration, paper);
}

void Director::setPending(const Ref<Scene>& scene, TransitionKind kind, float duration,
                          PagePaper paper) {
    if (!scene) return;
    events_.setKeysBlocked(true);
    pending_ = scene;
    pendingKind_ = kind;
    pendingDuration_ = duration;
    pendingPaper_ = paper;
}

void Director::swapInPending() {
    Ref<Scene> next = std::move(pending_);
    pending_ = nullptr;
    // The change asked for is taken now: a fade blocks all input until it ends, a plain swap
    // frees the keys at once (the entering scene may ask for the next change, which holds them
    // again).
    events_.setKeysBlocked(false);
    if (transition_.kind != TransitionKind::None) finishTransition();
    if (pendingKind_ != TransitionKind::None && running_ && pendingDuration_ > 0) {
        startTransition(next.get(), pendingKind_, pendingDuration_, pendingPaper_);
        return;
    }
    Ref<Scene> old = running_;
    running_ = next;
    events_.setRoot(next.get());
    if (old) {
        old->onExit();
        old->cleanup();
        sceneRetired_ = true;
    }
    next->onEnter();
}

void Director::startTransition(Scene* scene, TransitionKind kind, float duration, PagePaper paper) {
    transition_.kind = kind;
    transition_.paper = paper;
    transition_.outgoing = running_;
    transition_.incoming = scene;
    transition_.duration = duration;
    transition_.elapsed = 0;
    events_.setBlocked(true);
    scene->onEnter();
}

void Director::finishTransition() {
    Ref<Scene> outgoing = std::move(transition_.outgoing);
    Ref<Scene> incoming = std::move(transition_.incoming);
    transition_ = Transition{};
    running_ = incoming;
    events_.setRoot(incoming.get());
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        sceneRetired_ = true;
    }
    events_.setBlocked(false);
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    ++frames_;
    wallClock().advance(dt);
    // A frame after the scene went, when its nodes and the actions that held them are gone.
    if (sceneRetired_) {
        sceneRetired_ = false;
        memoryBudget().trim();
    } else if (frames_ % kBudgetCheckFrames == 0) {
        // Within a screen too, a dialog or page closed leaves pictures nothing shows.
        memoryBudget().trimIfOver();
    }
    if (pending_) swapInPending();
    if (!paused_) {
        scheduler_.tick(dt);
        actions_.tick(dt);
    }
    if (transition_.kind != TransitionKind::None) {
        transition_.elapsed += dt;
        if (transition_.elapsed + 1e-6 >= transition_.duration) finishTransition();
    }
}

namespace {

// A band across the full height whose colour runs from `left` to `right`.
void horizontalBand(RenderBackend& backend, float x0, float x1, float height, Color4 left,
                    Color4 right) {
    if (x1 <= x0) return;
    const Vertex v[4] = {{{x0, 0}, {0, 1}, left},
                         {{x1, 0}, {1, 1}, right},
                         {{x1, height}, {1, 0}, right},
                         {{x0, height}, {0, 0}, left}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    backend.drawTriangles(nullptr, v, 4, indices, 6);
}

}  // namespace

// The edge of the page being turned over at `edge`: its back shows as a fold in the paper the
// change was asked with, widest half-way through the turn, casting a soft shadow onto the page
// it is covering.
void Director::drawPageFold(RenderBackend& backend, float edge, float progress) const {
    const float h = design_.height;
    const float fold = 56.0f * std::sin(progress * 3.14159265f);
    horizontalBand(backend, edge - 18, edge, h, {0, 0, 0, 0}, {0, 0, 0, 70});
    horizontalBand(backend, edge, edge + fold, h, transition_.paper.fold, transition_.paper.edge);
    horizontalBand(backend, edge + fold, edge + fold + 26, h, {0, 0, 0, 80}, {0, 0, 0, 0});
}

void Director::drawFrame(RenderBackend& backend) {
    backend.beginFrame({0, 0, 0, 255});
    DrawContext ctx(&backend);
    if (transition_.kind != TransitionKind::None) {
        float p = transition_.progress();
        Rect full(0, 0, design_.width, design_.height);
        if (transition_.kind == TransitionKind::Fade) {
            // Out to black in the first half, in from black in the second.
            Scene* shown = p < 0.5f ? transition_.outgoing.get() : transition_.incoming.get();
            if (shown) shown->visit(ctx, Affine::identity());
            float dark = p < 0.5f ? p * 2 : (1 - p) * 2;
            ctx.fillRect(full, Affine::identity(),
                         {0, 0, 0, static_cast<std::uint8_t>(std::clamp(dark, 0.0f, 1.0f) * 255)});
        } else {
            // A page turning backwards: the new page comes in from the left over the old one.
            if (transition_.outgoing) transition_.outgoing->visit(ctx, Affine::identity());
            float w = design_.width * p;
            ctx.pushClip(Rect(0, 0, w, design_.height), Affine::identity());
            if (transition_.incoming) transition_.incoming->visit(ctx, Affine::identity());
            ctx.popClip();
            drawPageFold(backend, w, p);
        }
    } else if (running_) {
        running_->visit(ctx, Affine::identity());
    }
    backend.endFrame();
}

float Director::viewScale() const {
    if (design_.width <= 0 || design_.height <= 0) return 1;
    return std::min(frameSize_.width / design_.width, frameSize_.height / design_.height);
}

Rect Director::viewportInPixels() const {
    float s = viewScale();
    float w = design_.width * s, h = design_.height * s;
    return Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Vec2 Director::windowToDesign(Vec2 pixel) const {
    Rect vp = viewportInPixels();
    float s = viewScale();
    if (s <= 0) return {0, 0};
    return {(pixel.x - vp.minX()) / s, design_.height - (pixel.y - vp.minY()) / s};
}

void Director::end() {
    if (transition_.kind != TransitionKind::None) finishTransition();
    pending_ = nullptr;
    events_.setKeysBlocked(false);
    if (running_) {
        Ref<Scene> old = std::move(running_);
        running_ = nullptr;
        events_.setRoot(nullptr);
        old->onExit();
        old->cleanup();
    }
}

void Director::reset() {
    end();
    actions_.reset();
    scheduler_.reset();
    events_.reset();
    design_ = {};
    frameSize_ = {};
    viewName_.clear();
    hasView_ = false;
    animating_ = true;
    paused_ = false;
    interval_ = 1.0 / 60;
    frames_ = 0;
    sceneRetired_ = false;
}

}  // namespace engine
