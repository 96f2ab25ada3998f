#include <cstdlib>

#include "apps/poemgrid/game_entry.h"
#include "apps/poemgrid/web/web_page.h"

// The game in the browser page: the assets preloaded into /assets, progress in /data, which
// the page keeps in the browser's storage, and the browser's language as the launch's locale
// (the web's C library sets LANG from the browser's first language, "zh-TW" as "zh_TW.UTF-8").
int main() {
    poemgrid::AppEntry entry = poemgrid::gameEntry();
    if (entry.useLocale) {
        const char* lang = std::getenv("LANG");
        entry.useLocale(lang ? lang : "");
    }
    return poemgrid::runWebPage({.assetsDir = "/assets",
                                 .dataDir = "/data",
                                 .hostMethods = entry.hostMethods,
                                 .designSize = entry.designSize},
                                entry.makeApplication());
}
