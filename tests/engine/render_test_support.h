/*
 * Lets a test build a scene, run it on a headless platform and check the pixels that come out.
 * HeadlessScene passes the test's build function to a SceneApplication, launches it and runs one
 * frame. After that, capture() gives an image that pixelAt and designPixel read and near compares
 * with a wanted colour. The texture and backdrop helpers make plain coloured content, so the
 * expected pixels are known beforehand.
 */
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/media/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace render_test {

// The design size the engine's own tests draw at: a portrait screen like the game's.
inline constexpr engine::Size kDesignSize{720, 1280};

// Channels are ints, not bytes, so that -1 can mark a pixel outside the image.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba pixelAt(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1, -1};
    // Rows follow one another at 4 bytes a pixel: in an image 720 wide, x = 2, y = 1 starts at
    // byte (720 + 2) * 4 = 2888.
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel under a design point of a 720 x 1280 frame (design y up, pixel rows down).
inline Rgba designPixel(const engine::Image& frame, engine::Vec2 design) {
    // y = 1280 reads row 0 and y = 1 reads row 1279; y = 0 gives row 1280, past the frame, so the
    // result is all -1.
    return pixelAt(frame, static_cast<int>(design.x), static_cast<int>(1280 - design.y));
}

// Alpha is not compared; with the default tolerance a red of 252 passes for 255.
inline bool near(const Rgba& p, const Rgba& want, int tolerance = 3) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

inline std::string str(const Rgba& p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

// A picture of one colour, or of a left and a right half in two colours.
inline engine::Ref<engine::Texture> solidTexture(const std::string& name, int w, int h, Rgba left,
                                                 Rgba right) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division gives an odd column to the right half: at width 5, columns 0 and 1
            // are left, 2 to 4 right.
            const Rgba& c = x < w / 2 ? left : right;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = static_cast<std::uint8_t>(c.a);
        }
    }
    return engine::make<engine::Texture>(name, std::move(image));
}

inline engine::Ref<engine::Texture> solidTexture(const std::string& name, int w, int h, Rgba c) {
    return solidTexture(name, w, h, c, c);
}

// Runs a scene that the test builds on launch.
class SceneApplication : public engine::Application {
  public:
    explicit SceneApplication(std::function<void(engine::Scene&)> build)
        : build_(std::move(build)) {}
    bool didFinishLaunching() override {
        auto scene = engine::Scene::create();
        // An empty function is accepted and leaves the scene empty.
        if (build_) build_(*scene);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void didEnterBackground() override { ++backgrounds; }
    void willEnterForeground() override { ++foregrounds; }
    void shutdown() override { ++shutdowns; }

    int backgrounds = 0, foregrounds = 0, shutdowns = 0;

  private:
    std::function<void(engine::Scene&)> build_;
};

using test_support::TempDir;

// A headless run of a scene, with its own assets and data folders.
class HeadlessScene {
  public:
    explicit HeadlessScene(std::function<void(engine::Scene&)> build)
        : platform_({dir_.file("assets"), dir_.file("data"), std::nullopt, {}, kDesignSize}) {
        std::filesystem::create_directories(dir_.file("assets"));
        auto app = std::make_unique<SceneApplication>(std::move(build));
        // Taken before the move: ownership goes to the platform, and app() still has to reach the
        // application.
        app_ = app.get();
        platform_.launch(std::move(app));
        platform_.frame();
    }
    platform::HeadlessPlatform& platform() { return platform_; }
    SceneApplication& app() { return *app_; }
    const TempDir& dir() const { return dir_; }
    engine::Image capture() { return platform_.capture(); }

  private:
    // Declared before platform_, which is built from its paths; members are destroyed in reverse
    // order, so the folders outlast the platform.
    TempDir dir_;
    platform::HeadlessPlatform platform_;
    SceneApplication* app_ = nullptr;
};

// The backdrop is opaque whatever alpha the argument carries.
inline engine::Ref<engine::ColorLayer> backdrop(Rgba c) {
    return engine::ColorLayer::create({static_cast<std::uint8_t>(c.r),
                                       static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.b), 255});
}

using WarningCapture = test_support::LogCapture;

}  // namespace render_test
