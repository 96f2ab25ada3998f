#include <benchmark/benchmark.h>

#include "engine/director/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace {

// A chain 20 levels deep, a touch listener on every level; only the deepest claims the touch,
// so each press walks the whole chain before it is taken.
class Level : public engine::Layer {
  public:
    explicit Level(bool claims) : claims_(claims) { setTouchEnabled(true); }
    bool onTouchBegan(engine::Touch&) override { return claims_; }
    void onTouchEnded(engine::Touch&) override { ++ended; }
    int ended = 0;

  private:
    bool claims_;
};

void TouchThroughGraph20LevelsDeep(benchmark::State& state) {
    const int siblings = static_cast<int>(state.range(0));
    engine::Director& director = engine::Director::get();
    director.reset();
    auto scene = engine::Scene::create();
    engine::Node* parent = scene.get();
    Level* deepest = nullptr;
    for (int depth = 0; depth < 20; ++depth) {
        // Siblings that listen too but sit behind the chain.
        for (int s = 0; s < siblings; ++s) parent->addChild(engine::make<Level>(false), -1);
        auto level = engine::make<Level>(depth == 19);
        parent->addChild(level);
        parent = level.get();
        deepest = level.get();
    }
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    engine::EventDispatcher& events = director.events();
    for (auto _ : state) {
        events.touchBegan(0, {360, 640});
        events.touchEnded(0, {360, 640});
    }
    if (deepest->ended != static_cast<int>(state.iterations())) state.SkipWithError("lost touch");
    state.counters["listeners"] = 20 + 20 * siblings;
    director.reset();
}
BENCHMARK(TouchThroughGraph20LevelsDeep)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
