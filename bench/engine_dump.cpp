/*
 * Times writing a scene tree out as JSON. The tree is built once, before the timed loop, and given
 * to the director; each iteration only describes it again, so neither building nor drawing is
 * measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

// 500 nodes as a screen holds them: 50 rows of a sprite tile with a label and 8 small sprites.
void SceneDumpOf500Nodes(benchmark::State& state) {
    engine::Director& director = engine::Director::get();
    director.reset();
    auto scene = engine::Scene::create();
    auto picture = engine::TextureCache::makePlaceholder("tile.png", 84, 84);
    // Starts at 1 for the scene itself; each row then adds a tile, its label and 8 dots, so the
    // total is 1 + 50 * 10 = 501.
    int count = 1;
    for (int row = 0; row < 50; ++row) {
        auto tile = engine::Sprite::createWithTexture(picture);
        tile->setPosition(60, 20.0f * row);
        auto label = engine::Label::create("床前明月光", "Arial", 28);
        tile->addChild(label);
        count += 2;
        for (int i = 0; i < 8; ++i, ++count) {
            auto dot = engine::Sprite::createWithTexture(picture);
            dot->setScale(0.25f);
            dot->setPosition(100.0f + 60 * i, 42);
            tile->addChild(dot, i, 1000 + i);
        }
        scene->addChild(tile, 0, row);
    }
    director.runWithScene(scene);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new writer per iteration keeps the dumps from piling up, so bytes ends as the size of
        // one.
        engine::JsonWriter out;
        scene->describe(out);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["nodes"] = count;
    state.counters["bytes"] = static_cast<double>(bytes);
    director.reset();
}
BENCHMARK(SceneDumpOf500Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
