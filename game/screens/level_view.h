#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"
#include "game/screens/level_view_touch.h"

namespace engine {
class Scene;
class ScrollView;
}  // namespace engine

// The level map of the fill-in mode (2), the quiz (3) or the riddle mode (4): numbered tiles on
// pages of 24 that the player swipes through, with page dots and an up button.
class LevelView : public engine::Layer, public LsTouchEvent {
  public:
    static constexpr int kLevelsPerPage = 24;
    static constexpr int kDotLayerTag = 1002;
    static constexpr int kHighlightTag = 10001;
    // Finger travel (design points) below which a touch is a tap, and above which a drag turns
    // the page.
    static constexpr float kTapSlop = 15;
    static constexpr float kPageTurnDistance = 75;

    explicit LevelView(int mode);
    // A new scene holding a new map of the mode; null if the map cannot be built.
    static engine::Ref<engine::Scene> scene(int mode);
    static engine::Ref<LevelView> create(int mode);
    bool init();

    // Levels of a mode (0 for a mode without a map).
    static int levelCount(int mode);
    // The progress number of a mode: levels below it are open.
    static int progressNumber(int mode);

    engine::Ref<engine::Node> getContainLayer();
    engine::Ref<LsTouch> getSpriteByLevel(int index, bool locked);
    void setCurPageBall();
    void adjustScrollView(float dx);
    void returnMain();

    void touchEventAction(LsTouch* touch, int type) override;
    virtual void mykeyBackClicked(int key);
    virtual engine::ScrollView* getScrollView() const { return scrollView_.get(); }
    virtual void setScrollView(engine::ScrollView* view);

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;
    void onKeyReleased(int code) override;

    std::int32_t mode = 0;
    engine::Vec2 touchStart;
    engine::Vec2 startOffset;
    std::int32_t curPage = 0;
    std::int32_t pageCount = 0;

  private:
    void startLevel(int index);

    engine::Ref<engine::ScrollView> scrollView_;
    engine::Node* container_ = nullptr;  // owned by the scroll view
};
