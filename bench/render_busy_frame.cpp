#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/application.h"
#include "engine/director/director.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/app_factory.h"
#include "platform/core/sdl_render_backend.h"
#include "platform/headless/headless_platform.h"

namespace {

// A busy screen: a paper background, 500 sprites, 50 CJK labels and a particle system in full
// flow. The typical mix is a board's worth of 84 x 84 tiles among small 32 x 32 marks, a few
// turning and a few fading; the heavy mix makes every sprite a tile and turns and fades many
// more, to show what the software blitters cost per pixel.
//
// The parts can be drawn alone over the background, to show what each costs.
enum Part { kSprites = 1, kLabels = 2, kParticles = 4, kEverything = 7 };

class BusyScene : public engine::Application {
  public:
    BusyScene(bool heavy, int parts) : heavy_(heavy), parts_(parts) {}
    bool didFinishLaunching() override {
        auto scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create({244, 236, 216, 255}));
        if (parts_ & kSprites) addSprites(*scene);
        if (parts_ & kLabels) addLabels(*scene);
        if (parts_ & kParticles) addParticles(*scene);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    void shutdown() override {}

  private:
    void addSprites(engine::Node& scene) const {
        auto tile = engine::TextureCache::makePlaceholder("bench-tile", 84, 84);
        auto dot = engine::TextureCache::makePlaceholder("bench-dot", 32, 32);
        for (int i = 0; i < 500; ++i) {
            bool isTile = heavy_ || i % 5 == 0;
            auto s = engine::Sprite::createWithTexture(isTile ? tile : dot);
            s->setPosition(static_cast<float>((i * 37) % 720), static_cast<float>((i * 53) % 1280));
            if (i % (heavy_ ? 7 : 50) == 0) s->setRotation(static_cast<float>(15 + i % 60));
            if (i % (heavy_ ? 3 : 25) == 1) s->setOpacity(160);
            scene.addChild(s);
        }
    }

    static void addLabels(engine::Node& scene) {
        static const char* kLines[5] = {"床前明月光", "疑是地上霜", "举头望明月", "低头思故乡",
                                        "静夜思 李白"};
        for (int i = 0; i < 50; ++i) {
            auto label = engine::Label::create(kLines[i % 5], "Arial", 30);
            label->setColor({40, 30, 20});
            label->setPosition(static_cast<float>(120 + (i % 4) * 160),
                               static_cast<float>(40 + (i / 4) * 95));
            scene.addChild(label, 1);
        }
    }

    static void addParticles(engine::Node& scene) {
        engine::ParticleDescription d;
        d.capacity = 200;
        d.rate = 100;
        d.life = 2;
        d.speed = 120;
        d.directionJitter = 180;
        d.sizeFrom = 24;
        d.sizeTo = 4;
        auto particles = engine::ParticleSystem::createWithDescription(d);
        particles->setPosition(360, 640);
        scene.addChild(particles, 2);
    }

    bool heavy_;
    int parts_;
};

void drawFrames(benchmark::State& state, bool heavy, int parts) {
    std::string assets = std::filesystem::exists(POEMGRID_ASSETS_DIR) ? POEMGRID_ASSETS_DIR : "";
    std::string data = (std::filesystem::temp_directory_path() / "poemgrid-bench").string();
    platform::HeadlessPlatform p({assets, data, 0.0, {}, gameDesignSize()});
    p.launch(std::make_unique<BusyScene>(heavy, parts));
    p.wait(2);  // particles in full flow, glyphs drawn into their atlases
    engine::Director& director = engine::Director::get();
    director.drawFrame(p.renderBackend());
    for (auto _ : state) director.drawFrame(p.renderBackend());
    p.shutdown();
}

void SoftwareFrameOfABusyScene(benchmark::State& state) {
    drawFrames(state, state.range(0) == 1, kEverything);
}
// Argument 0: the typical mix; 1: the heavy one.
BENCHMARK(SoftwareFrameOfABusyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The typical mix part by part over the background; argument 0 is the background alone.
void SoftwareFrameOfOnePart(benchmark::State& state) {
    static const char* kNames[] = {"background", "sprites", "labels", "", "particles"};
    const int part = static_cast<int>(state.range(0));
    state.SetLabel(kNames[part]);
    drawFrames(state, false, part);
}
BENCHMARK(SoftwareFrameOfOnePart)
    ->Arg(0)
    ->Arg(kSprites)
    ->Arg(kLabels)
    ->Arg(kParticles)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
