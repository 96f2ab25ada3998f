// One frame of the fill-in screen: the twelve tiles of a pass landed, the bar, the score and
// the buttons, and the snow in full flow; with and without drawing it in the headless software
// renderer. The game runs as launched, on the built content.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/director/director.h"
#include "engine/scene/particle_system.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/screens/ggxs_loading_scene.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/headless_platform.h"

namespace {

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

engine::ParticleSystem* findSnow(engine::Node* node) {
    if (auto* snow = dynamic_cast<engine::ParticleSystem*>(node)) return snow;
    for (const auto& child : node->children())
        if (auto* snow = findSnow(child.get())) return snow;
    return nullptr;
}

// The first pass whose row has twelve option characters (the shipped content has 9 or 12).
int firstPassOfTwelve() {
    const auto& rows = DBUtil::m_ggxsTableData;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].question.size() == 12 * 3) return static_cast<int>(i) + 1;
    return 1;
}

// A headless run with the first fill-in pass of twelve tiles on screen, its tiles landed and
// the snow grown to its steady number of flakes. The pass's timer is stopped, so that the
// screen stays as it is for as long as the benchmark runs.
struct FillInRun {
    FillInRun()
        : data((std::filesystem::temp_directory_path() / "poemgrid-bench-fillin").string()),
          headless({assetsDir(), data, 1700000000.0, gameHostMethods(), gameDesignSize()}) {
        headless.launch(createGameApplication());
        headless.wait(0.1);
        DBUtil::getGgxsData(0);
        PassPara para{0, firstPassOfTwelve()};
        engine::Director::get().replaceScene(ggxs_LoadingScene::sceneWithTargetPara(para));
        for (int i = 0; i < 5 && !g_ggxs_mainlayer; ++i) headless.frame();
        if (!g_ggxs_mainlayer) return;
        g_ggxs_mainlayer->unschedule(ggxs_GameLayer::kTimerKey);
        // A flake lives up to 12 s: after 15 s as many fall as melt.
        headless.wait(15);
    }
    ~FillInRun() {
        headless.shutdown();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    std::string data;
    platform::HeadlessPlatform headless;
};

// Argument 1 also draws each frame.
void BM_FillInFrame(benchmark::State& state) {
    FillInRun run;
    ggxs_GameLayer* layer = g_ggxs_mainlayer;
    if (!layer) {
        state.SkipWithError("no fill-in pass on screen (is the content built?)");
        return;
    }
    const bool draw = state.range(0) == 1;
    engine::Director& director = engine::Director::get();
    engine::ParticleSystem* snow = findSnow(layer);
    for (auto _ : state) {
        director.mainLoop(platform::HeadlessPlatform::kFrameSeconds);
        if (draw) director.drawFrame(run.headless.renderBackend());
    }
    state.counters["tiles"] = static_cast<double>(layer->optBoxes.size());
    state.counters["flakes"] = snow ? static_cast<double>(snow->particleCount()) : 0;
}
BENCHMARK(BM_FillInFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
