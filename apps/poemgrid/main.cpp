/*
 * Takes one launch from its arguments to an exit code. The entry is chosen at build time; then the
 * arguments are parsed, the folders settled, the assets checked and the locale handed over, before
 * the tour, the headless run or the window takes control. The locale has to go in before
 * makeApplication is called, which is why it comes ahead of the switch. Mistakes in the arguments
 * exit with 2, missing assets or a failed headless start with 1.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/poemgrid/app_entry.h"
#include "apps/poemgrid/assets_check.h"
#include "apps/poemgrid/command_line.h"
#include "apps/poemgrid/tour.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/window_platform.h"

namespace {

// What this binary runs: the game, or in poemgrid-sample the engine's own sample scene, which
// the driver's tests use because it does not change with the game.
poemgrid::AppEntry appEntry() {
#ifdef POEMGRID_SAMPLE_SCENE
    return poemgrid::sampleEntry();
#else
    return poemgrid::gameEntry();
#endif
}

// Feeds driver commands from stdin or the script to a platform without a window, and returns the
// driver's result as the exit code. The parser has made sure that exactly one of the two sources
// was given.
int runHeadless(const poemgrid::AppEntry& entry, const poemgrid::CommandLine& cl,
                const std::string& assets, const std::string& data) {
    // Stays unopened when the commands come from stdin. A script is opened before the platform is
    // built, so an unreadable one ends the run before the application is made.
    std::ifstream script;
    if (!cl.driver) {
        script.open(cl.scriptFile);
        if (!script) {
            std::fprintf(stderr, "poemgrid: cannot read the script %s\n", cl.scriptFile.c_str());
            return 1;
        }
    }
    platform::HeadlessPlatform headless(
        {assets, data, cl.epoch, entry.hostMethods, entry.designSize});
    if (!headless.launch(entry.makeApplication())) {
        std::fprintf(stderr, "poemgrid: the application did not start\n");
        return 1;
    }
    platform::Driver driver(headless);
    // This has to come before the first use of std::cin or std::cout. Afterwards C stdio and the
    // C++ streams buffer separately, so output mixed between them may change order.
    std::ios::sync_with_stdio(false);
    return driver.run(cl.driver ? std::cin : script, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    poemgrid::AppEntry entry = appEntry();
    std::string error;
    auto cl = poemgrid::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "poemgrid: %s\n%s", error.c_str(),
                     poemgrid::usageText(entry.title).c_str());
        return 2;
    }
    if (cl->mode == poemgrid::RunMode::Help) {
        std::fputs(poemgrid::usageText(entry.title).c_str(), stdout);
        return 0;
    }
    std::string assets = cl->assetsDir.empty() ? poemgrid::defaultAssetsDir() : cl->assetsDir;
    std::string data = cl->dataDir.empty() ? poemgrid::defaultDataDir() : cl->dataDir;
    // Without its content the game would run on placeholders; say so once instead.
    if (std::string problem = poemgrid::assetsProblem(assets, entry.requiredAssets);
        !problem.empty()) {
        std::fprintf(stderr, "poemgrid: %s\n", problem.c_str());
        return 1;
    }
    // An empty std::function throws when called, and the sample entry leaves this one unset.
    if (entry.useLocale)
        entry.useLocale(cl->language.empty() ? poemgrid::systemLocale() : cl->language);
    switch (cl->mode) {
        case poemgrid::RunMode::Tour:
            // The data folder is not passed on, since the tour makes its own.
            return poemgrid::runTour(entry, assets, cl->tourDir);
        case poemgrid::RunMode::Headless:
            return runHeadless(entry, *cl, assets, data);
        // Only Window arrives here, because Help has already returned.
        default:
            return platform::runWindow({.assetsDir = assets,
                                        .dataDir = data,
                                        .hostMethods = entry.hostMethods,
                                        .designSize = entry.designSize,
                                        .windowTitle = entry.windowTitle},
                                       entry.makeApplication());
    }
}
