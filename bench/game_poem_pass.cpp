// The poem puzzle's two heavy moments: building a pass (poem, tiles with their labels, deal,
// drop-in, control row and display), and one frame of the largest board while all 64 tiles
// fall in at once, with and without drawing it in the headless software renderer.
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
#include "game/data/db_util.h"
#include "game/data/user_data.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/loading_scene.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/headless_platform.h"

namespace {

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

constexpr const char* kMarks = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>biaodian_ju</key><string>。</string><key>biaodian_dou</key><string>，</string>
<key>biaodian_wen</key><string>？</string><key>biaodian_tan</key><string>！</string>
<key>chat_num</key><string>1</string><key>chat0</key><string>好！</string>
</dict></plist>)";

// A poem of `rows` lines of `cols` characters, a mark closing each line.
PoemTableRow poemOfSize(int rows, int cols) {
    PoemTableRow row;
    row.title = "bench";
    row.author = "bench";
    char32_t next = U'\u4e00';
    for (int r = 0; r < rows; ++r) {
        if (r) row.content += "|";
        for (int c = 0; c < cols - 1; ++c) {
            const char32_t cp = next++;
            row.content += static_cast<char>(0xE0 | (cp >> 12));
            row.content += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            row.content += static_cast<char>(0x80 | (cp & 0x3F));
        }
        row.content += r % 2 ? "。" : "，";
    }
    return row;
}

// The game's state as at launch, with the shipped dictionary when there is one.
class PoemBenchApp : public engine::Application {
  public:
    bool didFinishLaunching() override {
        g_userData = UserData{};
        g_setDefaultUserData();
        g_readUserData();
        g_strdic = engine::loadStringDictionary("strData.xml");
        if (!g_strdic || !g_strdic->has("biaodian_ju")) {
            g_strdic = engine::make<engine::StringDictionary>(*engine::parsePlist(kMarks));
        }
        engine::Director::get().runWithScene(engine::Scene::create());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    void shutdown() override {}
};

// A headless run with one poem pass on screen.
struct PoemRun {
    explicit PoemRun(int rows, int cols)
        : data((std::filesystem::temp_directory_path() / "poemgrid-bench-poem").string()),
          headless({assetsDir(), data, 1700000000.0, {}, gameDesignSize()}) {
        headless.launch(std::make_unique<PoemBenchApp>());
        DBUtil::m_poemTableData = {poemOfSize(rows, cols)};
        PassPara para{2, 1};
        engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para));
        for (int i = 0; i < 5 && !layer(); ++i) headless.frame();
        headless.frame();
    }
    ~PoemRun() {
        headless.shutdown();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    static GameLayer* layer() { return g_mainlayer; }

    std::string data;
    platform::HeadlessPlatform headless;
};

void BM_BuildPoemPass(benchmark::State& state) {
    PoemRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    GameLayer* layer = PoemRun::layer();
    for (auto _ : state) {
        layer->internalNextPass();
        benchmark::DoNotOptimize(layer->allBoxes.data());
    }
    state.counters["tiles"] = static_cast<double>(layer->allBoxes.size());
}
// A couplet, a quatrain of seven-character lines, and the largest board.
BENCHMARK(BM_BuildPoemPass)
    ->Args({2, 6})
    ->Args({4, 8})
    ->Args({8, 8})
    ->Unit(benchmark::kMicrosecond);

// Frames of the 8 x 8 board from its build until the last tile lands (5.1 s); the pass is dealt
// again, outside the timing, whenever the drop-in is over. Argument 1 also draws each frame.
void BM_DropInFrameLargestBoard(benchmark::State& state) {
    PoemRun run(8, 8);
    GameLayer* layer = PoemRun::layer();
    const bool draw = state.range(0) == 1;
    engine::Director& director = engine::Director::get();
    constexpr int kDropInFrames = 306;
    int frame = 0;
    int falling = -1;
    for (auto _ : state) {
        if (frame == kDropInFrames) {
            state.PauseTiming();
            layer->internalNextPass();
            frame = 0;
            state.ResumeTiming();
        }
        director.mainLoop(platform::HeadlessPlatform::kFrameSeconds);
        if (draw) director.drawFrame(run.headless.renderBackend());
        ++frame;
        if (frame == 120) {
            // Two seconds in: how many tiles are still on their way.
            state.PauseTiming();
            falling = 0;
            for (const Box* box : layer->allBoxes) {
                if (box->position() != layer->qipan.getPosByIndex(box->col, box->row)) ++falling;
            }
            state.ResumeTiming();
        }
    }
    state.counters["tiles"] = static_cast<double>(layer->allBoxes.size());
    state.counters["falling_at_2s"] = falling;
}
BENCHMARK(BM_DropInFrameLargestBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
