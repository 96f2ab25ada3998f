#include "apps/poemgrid/tour.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"

namespace poemgrid {

namespace {
// The same clock on every tour, so the pictures repeat.
constexpr double kTourEpoch = 1700000000;

std::string numbered(std::size_t index, const std::string& name) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02zu-", index + 1);
    std::string file(prefix);
    file.append(name).append(".png");
    return file;
}
}  // namespace

int runTour(const AppEntry& entry, const std::string& assetsDir, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "poemgrid: cannot make the tour folder %s\n", dir.c_str());
        return 1;
    }
    // The tour never touches the player's own progress.
    std::string pattern = (fs::temp_directory_path() / "poemgrid-tour-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "poemgrid: cannot make a temporary data folder\n");
        return 1;
    }
    // The tour's output is its list of pictures; what the game reports as it goes (host
    // messages, content loaded) stays out of it unless POEMGRID_LOG asks. Warnings still show.
    if (!std::getenv("POEMGRID_LOG")) engine::log::setMinimumLevel(engine::log::Level::Warn);
    int code = 0;
    {
        platform::HeadlessPlatform headless(
            {assetsDir, pattern, kTourEpoch, entry.hostMethods, entry.designSize});
        if (!headless.launch(entry.makeApplication())) {
            std::fprintf(stderr, "poemgrid: the application did not start\n");
            code = 1;
        }
        platform::Driver driver(headless);
        for (std::size_t i = 0; code == 0 && i < entry.tour.size(); ++i) {
            const TourStop& stop = entry.tour[i];
            auto run = [&](const std::vector<std::string>& commands) {
                for (const std::string& command : commands) {
                    std::string answer = driver.execute(command);
                    if (answer.rfind("{\"ok\":true", 0) != 0) {
                        engine::log::error("tour",
                                           stop.name + ": \"" + command + "\" answered " + answer);
                        return false;
                    }
                }
                return true;
            };
            bool ok = run(stop.commands);
            // A screen that needs reading as it goes (a board to solve) gives its commands in
            // turns; the bound keeps a confused script from running for ever.
            for (int turn = 0; ok && stop.steps && turn < 500; ++turn) {
                std::vector<std::string> more = stop.steps();
                if (more.empty()) break;
                ok = run(more);
            }
            if (!ok) {
                code = 1;
                break;
            }
            std::string path = (fs::path(dir) / numbered(i, stop.name)).string();
            if (!headless.screenshot(path)) {
                std::fprintf(stderr, "poemgrid: cannot write %s\n", path.c_str());
                code = 1;
                break;
            }
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
        }
        headless.shutdown();
    }
    fs::remove_all(pattern, ec);
    return code;
}

}  // namespace poemgrid
