#include <benchmark/benchmark.h>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

// 2 000 nodes, 100 groups of 20, each node running a move there and back for ever and every
// tenth also turning: the kind of frame a busy board with animated tiles costs.
void FrameOf2000NodesWithRunningActions(benchmark::State& state) {
    engine::Director& director = engine::Director::get();
    director.reset();
    auto scene = engine::Scene::create();
    for (int g = 0; g < 100; ++g) {
        auto group = engine::Node::create();
        group->setPosition(static_cast<float>(g % 10) * 70, static_cast<float>(g / 10) * 120);
        for (int i = 0; i < 20; ++i) {
            auto node = engine::Node::create();
            node->setContentSize({40, 40});
            node->setPosition(static_cast<float>(i) * 3, 0);
            node->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::MoveBy::create(0.5f + 0.01f * i, {30, 10}),
                                          engine::MoveBy::create(0.5f + 0.01f * i, {-30, -10})})));
            if (i % 10 == 0)
                node->runAction(engine::RepeatForever::create(engine::RotateBy::create(2, 360)));
            group->addChild(node);
        }
        scene->addChild(group);
    }
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    for (auto _ : state) director.mainLoop(1.0f / 60);
    state.counters["nodes"] = 2000;
    director.reset();
}
BENCHMARK(FrameOf2000NodesWithRunningActions)->Unit(benchmark::kMicrosecond);

}  // namespace
