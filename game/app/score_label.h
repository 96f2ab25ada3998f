#pragma once

#include <limits>

namespace engine {
class Label;
}

// A total score is up to seven digits, wider than the room its screens leave beside the coin
// drawn before it. The label keeps the place it was given while the number fits; a longer one
// moves right so that it starts `gap` after the coin, and one that would still run past
// `right` is made smaller to end there (down to half its size; with less room than that it
// stays as laid out).
void g_keepScoreClearOfCoin(engine::Label& score, float coinRight, float gap,
                            float right = std::numeric_limits<float>::infinity());
