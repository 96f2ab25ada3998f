#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/math.h"

// What the binary needs to run the game; the platform side turns these into its own types.

std::unique_ptr<engine::Application> createGameApplication();

// The locale the next launch runs in ("zh_TW.UTF-8", "zh-Hant", "zh_CN" …): a traditional
// Chinese locale picks the traditional set, any other the simplified one.
void setGameLocale(const std::string& locale);

// The design resolution the game is drawn at, for the platform to size its surface or window.
engine::Size gameDesignSize();

// The static methods the game looks up on the host, which a stand-in host must offer.
std::vector<engine::HostMethod> gameHostMethods();

// The desktop window's title.
inline constexpr const char* kGameWindowTitle = "Poem Grid";

// Files of the assets folder that the game cannot start without: the content database, the
// dictionaries, the font table, the sprite sheets and the start screen's pictures. A folder
// without one of them was never built, or only in part.
std::vector<std::string> gameRequiredAssets();

// One picture of the headless tour: driver commands that bring a screen up; the tour then
// takes the screenshot. `steps`, when set, is asked again and again after the fixed commands
// for more commands read off the screen as it stands (the taps that solve a board), until it
// answers none.
struct GameTourStop {
    std::string name;
    std::vector<std::string> commands;
    std::function<std::vector<std::string>()> steps;
};
std::vector<GameTourStop> gameTour();
