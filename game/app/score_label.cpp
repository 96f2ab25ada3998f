#include "game/app/score_label.h"

#include <algorithm>

#include "engine/scene/label.h"

namespace {
constexpr float kSmallestScale = 0.5f;
}  // namespace

void g_keepScoreClearOfCoin(engine::Label& score, float coinRight, float gap, float right) {
    const float left = coinRight + gap;
    const float width = score.contentSize().width;
    if (!(width > 0)) return;
    const float scale = std::min(1.0f, (right - left) / width);
    // Less room than half the number is a picture that could not be loaded (a placeholder of
    // another size), not a layout: the label stays as laid out.
    if (!(scale >= kSmallestScale)) return;
    const float before = width * scale * score.anchorPoint().x;  // from its left edge to x
    float x = std::max(score.positionX(), left + before);
    x = std::min(x, right - (width * scale - before));
    score.setScale(scale);
    score.setPosition(x, score.positionY());
}
