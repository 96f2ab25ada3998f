#include "game/app/score_label.h"

#include <algorithm>

#include "engine/scene/label.h"

void g_keepScoreClearOfCoin(engine::Label& score, float coinRight, float gap, float right) {
    const float left = coinRight + gap;
    const float width = score.contentSize().width;
    // A picture that could not be loaded leaves no room to measure: the label stays as laid out.
    if (width <= 0 || right <= left) return;
    const float scale = std::min(1.0f, (right - left) / width);
    const float before = width * scale * score.anchorPoint().x;  // from its left edge to x
    float x = std::max(score.positionX(), left + before);
    x = std::min(x, right - (width * scale - before));
    score.setScale(scale);
    score.setPosition(x, score.positionY());
}
