// One frame of the riddle screen once its 32 candidates have landed: the paper background, the
// clue box with three clues, the control row, a two-character answer row, the turning pass badge
// and the candidate grid, with and without drawing it in the headless software renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/store/plist.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/data/user_data.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/screens/clsrw_loading_scene.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/headless_platform.h"

namespace {

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

// The game's state as at launch, with the shipped string dictionary.
class RiddleBenchApp : public engine::Application {
  public:
    bool didFinishLaunching() override {
        g_userData = UserData{};
        g_setDefaultUserData();
        g_readUserData();
        g_userData.allScore = 100;
        g_strdic = engine::loadStringDictionary("strData.xml");
        engine::Director::get().runWithScene(engine::Scene::create());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    void shutdown() override {}
};

struct RiddleRun {
    RiddleRun()
        : data((std::filesystem::temp_directory_path() / "poemgrid-bench-riddle").string()),
          headless({assetsDir(), data, 1700000000.0, {}, gameDesignSize()}) {
        headless.launch(std::make_unique<RiddleBenchApp>());
        PassPara para{0, 1};
        engine::Director::get().replaceScene(clsrw_LoadingScene::sceneWithTargetPara(para));
        for (int i = 0; i < 5 && !g_clsrw_mainlayer; ++i) headless.frame();
        headless.frame();
        if (g_clsrw_mainlayer) {
            // Every clue out, and the candidates landed.
            g_clsrw_mainlayer->paperTip(nullptr);
            g_clsrw_mainlayer->paperTip(nullptr);
        }
        headless.wait(1.5);
    }
    ~RiddleRun() {
        headless.shutdown();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    std::string data;
    platform::HeadlessPlatform headless;
};

// Argument 1 also draws each frame.
void BM_RiddleFrame(benchmark::State& state) {
    RiddleRun run;
    if (!g_clsrw_mainlayer || g_clsrw_mainlayer->boxes.size() != 32u) {
        state.SkipWithError("no riddle on screen (is the content built?)");
        return;
    }
    const bool draw = state.range(0) == 1;
    engine::Director& director = engine::Director::get();
    for (auto _ : state) {
        director.mainLoop(platform::HeadlessPlatform::kFrameSeconds);
        if (draw) director.drawFrame(run.headless.renderBackend());
    }
    int shown = 0;
    for (const auto& box : g_clsrw_mainlayer->boxes) shown += box->isVisible() ? 1 : 0;
    state.counters["candidates_shown"] = shown;
}
BENCHMARK(BM_RiddleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
