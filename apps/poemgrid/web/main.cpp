#include "apps/poemgrid/game_entry.h"
#include "apps/poemgrid/web/web_page.h"

// The game in the browser page: the assets preloaded into /assets, progress in /data, which
// the page keeps in the browser's storage.
int main() {
    poemgrid::AppEntry entry = poemgrid::gameEntry();
    return poemgrid::runWebPage(
        {.assetsDir = "/assets", .dataDir = "/data", .hostMethods = entry.hostMethods},
        entry.makeApplication());
}
