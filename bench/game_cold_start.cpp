// Cold start of the game: from the moment a fresh process is started to the first drawn frame
// of the start screen, headless, on a first run (empty writable folder), with the peak
// resident memory of that process (which also reads the frame back, after the time, to check
// it). Each iteration starts this program again as a child that does exactly one cold start and
// reports through a pipe when the frame is drawn, with the times of its stages: from the spawn
// to main (the kernel, the dynamic linker, the libraries' start-up), the platform (its surface
// and renderer), the launch (engine services with the settings store, the content, the start
// screen with its pictures and fonts) and the first frame (its update and drawing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/type_name.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "game/app/app_factory.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/headless_platform.h"

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--cold-start-child";

using Clock = std::chrono::steady_clock;

// What a child reports once its first frame is drawn: the stages' times in milliseconds.
struct Stages {
    double toMain = 0;
    double platform = 0;
    double launch = 0;
    double firstFrame = 0;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

// The child: launch, one frame, draw it, report; then, outside the time, check the frame shows
// the start screen, and shut down as a run would.
int runChild(const std::string& assets, const std::string& data, int reportFd,
             Clock::time_point spawned, Clock::time_point entered) {
    platform::HeadlessPlatform headless(
        {assets, data, 1700000000.0, gameHostMethods(), gameDesignSize()});
    const Clock::time_point made = Clock::now();
    if (!headless.launch(createGameApplication())) return 1;
    const Clock::time_point launched = Clock::now();
    headless.frame();
    engine::Director::get().drawFrame(headless.renderBackend());
    const Clock::time_point drawn = Clock::now();
    char report[1 + sizeof(Stages)] = {'y'};
    const Stages stages{millisecondsBetween(spawned, entered), millisecondsBetween(entered, made),
                        millisecondsBetween(made, launched), millisecondsBetween(launched, drawn)};
    std::memcpy(report + 1, &stages, sizeof stages);
    if (write(reportFd, report, sizeof report) != static_cast<ssize_t>(sizeof report)) return 1;
    close(reportFd);
    engine::Image frame = headless.capture();
    engine::Scene* scene = engine::Director::get().runningScene();
    const bool startScreen = scene && scene->childCount() == 1 &&
                             engine::plainClassName(typeid(*scene->children()[0])) == "StartLayer";
    bool painted = false;
    for (std::size_t i = 0; i < frame.rgba.size() && !painted; i += 4)
        painted = frame.rgba[i] != 0 || frame.rgba[i + 1] != 0 || frame.rgba[i + 2] != 0;
    headless.shutdown();
    return startScreen && painted ? 0 : 1;
}

struct ChildRun {
    double seconds = 0;
    long peakRssKb = 0;
    Stages stages;
    bool ok = false;
};

ChildRun startChild(const std::string& assets) {
    ChildRun run;
    char pattern[] = "/tmp/poemgrid-cold-XXXXXX";
    if (!mkdtemp(pattern)) return run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const std::string reportFd = std::to_string(fds[1]);
    std::string self = "/proc/self/exe";
    const auto start = Clock::now();
    // The spawn's moment on the clock every process shares.
    std::string startTick = std::to_string(start.time_since_epoch().count());
    std::vector<char*> argv = {
        self.data(), const_cast<char*>(kChildFlag),       const_cast<char*>(assets.c_str()),
        pattern,     const_cast<char*>(reportFd.c_str()), startTick.data(),
        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Logs of the child would only slow it down on a terminal.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char drawn = 'n';
    if (spawned == 0 && read(fds[0], &drawn, 1) == 1) {
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        char stages[sizeof(Stages)];
        std::size_t got = 0;
        for (ssize_t n = 1; got < sizeof stages && n > 0; got += static_cast<std::size_t>(n))
            n = read(fds[0], stages + got, sizeof stages - got);
        if (got == sizeof stages) std::memcpy(&run.stages, stages, sizeof stages);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (spawned == 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.peakRssKb = usage.ru_maxrss;
        run.ok = drawn == 'y' && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return run;
}

void ColdStartToFirstFrame(benchmark::State& state) {
    const std::string assets = assetsDir();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(assets) / "mesk", ec)) {
        state.SkipWithError(("no built assets in " + assets).c_str());
        return;
    }
    long peakKb = 0;
    double fastest = 0;
    Stages total;
    for (auto _ : state) {
        ChildRun run = startChild(assets);
        if (!run.ok) {
            state.SkipWithError("the cold start did not draw its first frame");
            return;
        }
        state.SetIterationTime(run.seconds);
        peakKb = std::max(peakKb, run.peakRssKb);
        fastest = fastest == 0 ? run.seconds : std::min(fastest, run.seconds);
        total.toMain += run.stages.toMain;
        total.platform += run.stages.platform;
        total.launch += run.stages.launch;
        total.firstFrame += run.stages.firstFrame;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    // The least disturbed start, for a machine busy with other work.
    state.counters["fastest_ms"] = fastest * 1000;
    // The mean of each stage, which add up to the mean start.
    using benchmark::Counter;
    state.counters["to_main_ms"] = Counter(total.toMain, Counter::kAvgIterations);
    state.counters["platform_ms"] = Counter(total.platform, Counter::kAvgIterations);
    state.counters["launch_ms"] = Counter(total.launch, Counter::kAvgIterations);
    state.counters["first_frame_ms"] = Counter(total.firstFrame, Counter::kAvgIterations);
}
BENCHMARK(ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point entered = Clock::now();
    if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0) {
        const Clock::time_point spawned{Clock::duration(std::strtoll(argv[5], nullptr, 10))};
        return runChild(argv[2], argv[3], std::atoi(argv[4]), spawned, entered);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
