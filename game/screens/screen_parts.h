#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

// Pieces every navigation screen is built from.

// A picture centred on the window at z-order 0, behind the rest of the screen.
engine::Sprite* g_addScreenBackground(engine::Node* screen, const std::string& picture);

// The "up" button ("up1.png", pressed "up2.png") at `at`, in a menu of its own at (0, 0).
engine::MenuItem* g_addUpButton(engine::Node* screen, engine::Vec2 at, std::function<void()> onTap);
