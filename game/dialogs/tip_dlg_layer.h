#pragma once

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

// The help pages before the very first puzzle pass: each tap turns to the next picture, and the
// tap on the last one closes the pages and starts the pass.
class TipDlgLayer : public engine::ColorLayer {
  public:
    static constexpr int kPictureTag = 1212;

    TipDlgLayer(int first, int last);
    ~TipDlgLayer() override;
    static engine::Ref<TipDlgLayer> create(int first, int last);

    bool init();
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    void updateDlgPic(int n);
    void continueGame();

    int firstPic = 1;
    int lastPic = 1;
    int curPic = 1;
};
