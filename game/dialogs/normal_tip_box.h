#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The message box of the play layers: a picture on "tip_bg.png" that grows in at height `y`,
// stays a second, rises to the top of the screen and goes. With `withRateButton` it carries
// the rating button that pays the rating reward (GameLayer::marketClick), after which
// `afterReward` runs (the layer shows its new score). The box has no tag, so several may be on
// screen at once.
engine::Sprite* g_showNormalTipBox(engine::Node* layer, const std::string& picture, float y,
                                   bool withRateButton, std::function<void()> afterReward = {});
