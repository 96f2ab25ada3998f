// One software frame of every screen a player meets, each reported by its own name, so that a
// slow screen shows up by itself. The game runs headless from its start screen through the
// tour's walk (every stop of the tour, by the tour's name), then through the screens the tour
// does not stop at: every page of each level map, a settled board of each shape the shipped
// poems have, and the largest board during its drop-in and with both tips shown. Each screen is
// held still while its frame is drawn again and again; only the drawing is timed.
//
//   build/bench/bench_screen_frames [--benchmark_filter=REGEX]
//   POEMGRID_SCREEN_SHOTS=DIR build/bench/bench_screen_frames   also writes each screen as a PNG
//   POEMGRID_NO_FAST_PATHS=1 ...                                 draws with SDL's own calls only
//   scripts/screen-frame-instructions                           instructions per frame, by screen
//
// The clock is noisy while other work shares the machine; under callgrind, with
// POEMGRID_CALLGRIND_FRAMES=N, the program instead draws N frames of each screen and dumps
// what they cost under the screen's name (callgrind_annotate shows a dump by function).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "game/app/app_factory.h"
#include "game/app/screen_links.h"
#include "game/data/db_util.h"
#include "game/modes/poem/shi_ci.h"
#include "game/screens/level_view.h"
#include "game/screens/loading_scene.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define POEMGRID_HAS_CALLGRIND 1
#endif

namespace {

// The tour's clock, so the screens are the tour's.
constexpr double kEpoch = 1700000000;

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

// The game running headless, walked forward from screen to screen. Screens are reached in the
// order they were added; asking for one already passed is refused.
class Walk {
  public:
    struct Stop {
        std::string name;
        std::function<bool()> reach;
    };

    Walk()
        : data_(makeDataDir()),
          headless_({assetsDir(), data_, kEpoch, gameHostMethods(), gameDesignSize()}),
          driver_(headless_) {
        launched_ = headless_.launch(createGameApplication());
        // SDL's own drawing, to compare the screens' pixels with the fast paths'.
        if (const char* off = std::getenv("POEMGRID_NO_FAST_PATHS"); off && *off)
            headless_.renderBackend().setFastPaths(false);
    }
    ~Walk() {
        headless_.shutdown();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    bool launched() const { return launched_; }
    platform::HeadlessPlatform& headless() { return headless_; }
    const std::vector<Stop>& stops() const { return stops_; }
    void add(std::string name, std::function<bool()> reach) {
        stops_.push_back({std::move(name), std::move(reach)});
    }

    // Driver commands, each of which must answer ok.
    bool run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            const std::string answer = driver_.execute(command);
            if (answer.rfind("{\"ok\":true", 0) != 0) {
                engine::log::error("bench", "\"" + command + "\" answered " + answer);
                return false;
            }
        }
        return true;
    }

    // Brings the stop's screen up, walking through every stop before it.
    bool reach(std::size_t stop) {
        if (stop + 1 < next_) return false;
        while (next_ <= stop) {
            if (!stops_[next_].reach()) return false;
            ++next_;
            if (const char* dir = std::getenv("POEMGRID_SCREEN_SHOTS"); dir && *dir) {
                std::filesystem::create_directories(dir);
                char prefix[16];
                std::snprintf(prefix, sizeof prefix, "%02zu-", next_);
                headless_.screenshot(
                    (std::filesystem::path(dir) / (prefix + stops_[next_ - 1].name + ".png"))
                        .string());
            }
        }
        return true;
    }

  private:
    static std::string makeDataDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "poemgrid-bench-screens-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        return pattern;
    }

    std::string data_;
    platform::HeadlessPlatform headless_;
    platform::Driver driver_;
    bool launched_ = false;
    std::vector<Stop> stops_;
    std::size_t next_ = 0;
};

Walk* g_walk = nullptr;

// Every stop of the tour, with the tour's own commands and turns.
void addTourStops(Walk& walk) {
    for (GameTourStop& stop : gameTour()) {
        walk.add(stop.name, [&walk, stop] {
            if (!walk.run(stop.commands)) return false;
            for (int turn = 0; stop.steps && turn < 500; ++turn) {
                std::vector<std::string> more = stop.steps();
                if (more.empty()) break;
                if (!walk.run(more)) return false;
            }
            return true;
        });
    }
}

// Each page of each level map, the map opened afresh and swiped page by page.
void addLevelMapStops(Walk& walk) {
    static const std::pair<int, const char*> kMaps[] = {{2, "fillin"}, {3, "quiz"}, {4, "riddle"}};
    for (auto [mode, name] : kMaps) {
        const int levels = LevelView::levelCount(mode);
        const int pages = (levels + LevelView::kLevelsPerPage - 1) / LevelView::kLevelsPerPage;
        for (int page = 1; page <= pages; ++page) {
            const int m = mode;
            walk.add(std::string(name) + "-level-map-page-" + std::to_string(page),
                     [&walk, m, page] {
                         if (page == 1) {
                             engine::Ref<engine::Scene> map = g_createLevelMapScene(m);
                             if (!map) return false;
                             engine::Director::get().replaceScene(map.get());
                             return walk.run({"wait 1"});
                         }
                         return walk.run({"drag 600 700 200 700 0.3", "wait 0.5"});
                     });
        }
    }
}

// The first pass of each board shape in the shipped poems, lines by characters per line
// (closing mark included), in the order of the grades.
std::map<std::pair<int, int>, PassPara> boardShapes() {
    std::map<std::pair<int, int>, PassPara> shapes;
    for (int grade = 1; grade <= 4; ++grade) {
        DBUtil::getPoemData(grade);
        const int passes = static_cast<int>(DBUtil::m_poemTableData.size());
        for (int pass = 1; pass <= passes; ++pass) {
            ShiCi poem;
            poem.parseTiMu(PassPara{grade, pass});
            const std::pair<int, int> shape{poem.lineNum, poem.getLargestColNum()};
            // The first pass of all opens on the help pages, which the tour shows.
            if (grade == 1 && pass == 1) continue;
            if (!shapes.count(shape)) shapes[shape] = PassPara{grade, pass};
        }
    }
    DBUtil::m_poemTableData.clear();
    return shapes;
}

// Starts a poem pass straight from its loading scene, as a list row does, and waits.
bool startPass(Walk& walk, PassPara para, double seconds) {
    DBUtil::getPoemData(para.grade);
    engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para).get());
    return walk.run({"wait " + std::to_string(seconds)});
}

void addBoardStops(Walk& walk) {
    const auto shapes = boardShapes();
    // Each shape settled: the drop-in of the largest takes 4.5 s, then the control row slides
    // in.
    for (const auto& [shape, para] : shapes) {
        const PassPara at = para;
        walk.add("poem-board-" + std::to_string(shape.first) + "x" + std::to_string(shape.second),
                 [&walk, at] { return startPass(walk, at, 6); });
    }
    // The largest board while its tiles fall (3.2 s in: the lower rows landed, two rows on
    // their way, the top row still to come), then settled with the title and meaning tips
    // shown.
    auto largest = shapes.rbegin();
    if (largest == shapes.rend()) return;
    const PassPara at = largest->second;
    const std::string name = "poem-board-" + std::to_string(largest->first.first) + "x" +
                             std::to_string(largest->first.second);
    walk.add(name + "-drop-in", [&walk, at] { return startPass(walk, at, 3.2); });
    walk.add(name + "-tips", [&walk] {
        return walk.run({"wait 5", "tap 400 915", "wait 1.2", "tap 520 915", "wait 1.2"});
    });
}

void drawScreen(benchmark::State& state, std::size_t stop) {
    if (!g_walk->reach(stop)) {
        state.SkipWithError("the screen was not reached");
        return;
    }
    engine::Director& director = engine::Director::get();
    platform::SdlRenderBackend& backend = g_walk->headless().renderBackend();
    // The first drawing of a screen makes its caches (text pictures, prepared copies).
    director.drawFrame(backend);
    for (auto _ : state) director.drawFrame(backend);
}

#if defined(POEMGRID_HAS_CALLGRIND)
// Under callgrind: each screen's frames counted and dumped by name, past the caches that the
// first drawings make.
int countUnderCallgrind(Walk& walk, int frames) {
    engine::Director& director = engine::Director::get();
    platform::SdlRenderBackend& backend = walk.headless().renderBackend();
    for (std::size_t i = 0; i < walk.stops().size(); ++i) {
        if (!walk.reach(i)) {
            std::fprintf(stderr, "bench_screen_frames: %s was not reached\n",
                         walk.stops()[i].name.c_str());
            return 1;
        }
        director.drawFrame(backend);
        director.drawFrame(backend);
        CALLGRIND_ZERO_STATS;
        for (int f = 0; f < frames; ++f) director.drawFrame(backend);
        CALLGRIND_DUMP_STATS_AT(walk.stops()[i].name.c_str());
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::filesystem::exists(std::filesystem::path(assetsDir()) / "mesk")) {
        std::fprintf(stderr, "bench_screen_frames: no built assets in %s\n", assetsDir().c_str());
        return 1;
    }
    // The walk's logs would only slow it down on a terminal.
    engine::log::setMinimumLevel(engine::log::Level::Error);
    auto walk = std::make_unique<Walk>();
    if (!walk->launched()) {
        std::fprintf(stderr, "bench_screen_frames: the game did not start\n");
        return 1;
    }
    g_walk = walk.get();
    addTourStops(*walk);
    addLevelMapStops(*walk);
    addBoardStops(*walk);
#if defined(POEMGRID_HAS_CALLGRIND)
    if (const char* frames = std::getenv("POEMGRID_CALLGRIND_FRAMES");
        frames && RUNNING_ON_VALGRIND) {
        const int code = countUnderCallgrind(*walk, std::max(1, std::atoi(frames)));
        g_walk = nullptr;
        return code;
    }
#endif
    for (std::size_t i = 0; i < walk->stops().size(); ++i) {
        benchmark::RegisterBenchmark(("ScreenFrame/" + walk->stops()[i].name).c_str(),
                                     [i](benchmark::State& state) { drawScreen(state, i); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_walk = nullptr;
    walk.reset();
    return 0;
}
