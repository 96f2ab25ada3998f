/*
 * Fills an AppEntry from the game's own functions, so the launcher can run it like any other
 * entry.
 */
#include "apps/poemgrid/app_entry.h"
#include "game/app/app_factory.h"

namespace poemgrid {

AppEntry gameEntry() {
    AppEntry entry;
    entry.title = "the game";
    entry.windowTitle = kGameWindowTitle;
    entry.requiredAssets = gameRequiredAssets();
    entry.makeApplication = createGameApplication;
    entry.useLocale = setGameLocale;
    entry.hostMethods = gameHostMethods();
    entry.designSize = gameDesignSize();
    // Stops are copied in order, because runTour numbers the pictures by position.
    for (const GameTourStop& stop : gameTour())
        entry.tour.push_back({stop.name, stop.commands, stop.steps});
    return entry;
}

}  // namespace poemgrid
