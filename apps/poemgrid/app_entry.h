#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/math.h"

namespace poemgrid {

// One picture of the tour: driver commands that bring the screen up, then a screenshot.
// `steps`, when set, gives more commands after the fixed ones, asked again until it gives none.
struct TourStop {
    std::string name;
    std::vector<std::string> commands;
    std::function<std::vector<std::string>()> steps;
};

// What the binary runs: the application, the host methods it calls and the walk through its
// screens for --tour.
struct AppEntry {
    std::string title;  // for --help
    // The desktop window's title; empty: the application's render view name.
    std::string windowTitle;
    std::function<std::unique_ptr<engine::Application>()> makeApplication;
    // Hands the launch's locale to the application before it starts; may be empty.
    std::function<void(const std::string&)> useLocale;
    std::vector<engine::HostMethod> hostMethods;
    engine::Size designSize;
    // Files under the assets folder without which the application cannot start.
    std::vector<std::string> requiredAssets;
    std::vector<TourStop> tour;
};

// The game: its application, the host methods it calls and its tour.
AppEntry gameEntry();

// A scene of the engine's own (sprites, labels, a menu, a progress bar, particles), run until
// the game's start-up is plugged in.
AppEntry sampleEntry();

}  // namespace poemgrid
