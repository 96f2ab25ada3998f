#include "apps/poemgrid/game_entry.h"

#include "game/app/app_factory.h"

namespace poemgrid {

AppEntry gameEntry() {
    AppEntry entry;
    entry.title = "Poem Grid";
    entry.makeApplication = [] { return createGameApplication(); };
    for (const GameHostMethod& m : gameHostMethods())
        entry.hostMethods.push_back({m.classPath, m.method, m.signature});
    for (GameTourStop& stop : gameTour())
        entry.tour.push_back({std::move(stop.name), std::move(stop.commands)});
    return entry;
}

}  // namespace poemgrid
