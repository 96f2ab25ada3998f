#include "apps/poemgrid/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/media/image_decoder.h"
#include "engine/store/settings_store.h"
#include "platform/headless/driver.h"
#include "platform/headless/driver_target.h"

namespace poemgrid {

namespace {

// A frame longer than this (the tab was in the background, a debugger stopped) is cut short,
// so animations do not jump to their ends.
constexpr double kLongestFrame = 0.25;

// The window platform in the page's canvas, and the driver's commands acting on it: the page
// answers the same commands as a headless run, with the game's own frames of 1/60 s between
// the browser's animation frames, so a test reads the same scene it would read headless.
class WebPage final : public platform::DriverTarget {
  public:
    explicit WebPage(platform::PlatformConfig config)
        : window_(std::move(config)), driver_(*this) {}

    bool start(std::unique_ptr<engine::Application> app) {
        if (!window_.open()) {
            std::fprintf(stderr, "poemgrid: %s\n", window_.error().c_str());
            return false;
        }
        if (!window_.launch(std::move(app))) {
            std::fprintf(stderr, "poemgrid: the application did not start\n");
            return false;
        }
        last_ = emscripten_get_now() / 1000;
        return true;
    }

    void animationFrame() {
        double now = emscripten_get_now() / 1000;
        float dt = static_cast<float>(std::clamp(now - last_, 0.0, kLongestFrame));
        last_ = now;
        if (window_.isShutDown()) return;
        window_.pumpEvents();
        window_.step(dt);
        double spent = emscripten_get_now() - now * 1000;
        stats_.frames += 1;
        stats_.totalMs += spent;
        stats_.maxMs = std::max(stats_.maxMs, spent);
        if (!drawn_) {
            drawn_ = true;
            EM_ASM({
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
        }
    }

    // How long the game's frames took (events, the frame's work and its drawing), as JSON.
    std::string frameStats(bool restart) {
        engine::JsonWriter out;
        out.beginObject()
            .field("frames", stats_.frames)
            .field("meanMs", stats_.frames ? stats_.totalMs / stats_.frames : 0.0)
            .field("maxMs", stats_.maxMs)
            .endObject();
        if (restart) stats_ = {};
        return out.take();
    }

    std::string drive(const char* line) { return driver_.execute(line ? line : ""); }

    // The browser's Back button: the key goes in with the next animation frame.
    void backButton() {
        engine::EventDispatcher& events = engine::Director::get().events();
        events.keyPressed(engine::keys::kBack);
        events.keyReleased(engine::keys::kBack);
    }

    void setHidden(bool hidden) {
        if (window_.isShutDown()) return;
        if (hidden) {
            window_.enterBackground();
            // Folds what was saved into the store's main file before the page copies it out.
            engine::settings().flush();
        } else {
            window_.enterForeground();
        }
    }

    // --- what the driver acts on ---
    void frame() override { engine::Director::get().mainLoop(kFrameSeconds); }
    void background() override {
        window_.enterBackground();
        frame();
    }
    void foreground() override {
        window_.enterForeground();
        frame();
    }
    void shutdown() override { window_.shutdown(); }
    bool screenshot(const std::string& path) override {
        engine::Image image = window_.capture();
        engine::ImageDecoder* codec = engine::imageDecoder();
        return image.width > 0 && codec && codec->writePng(image, path);
    }

  private:
    struct FrameStats {
        int frames = 0;
        double totalMs = 0;
        double maxMs = 0;
    };

    platform::DesktopWindow window_;
    platform::Driver driver_;
    double last_ = 0;
    bool drawn_ = false;
    FrameStats stats_;
};

WebPage* thePage = nullptr;

void animationFrame() {
    if (thePage) thePage->animationFrame();
}

}  // namespace

int runWebPage(const platform::PlatformConfig& config, std::unique_ptr<engine::Application> app) {
    // The page lives as long as the browser tab; the frames reach it through the main loop.
    thePage = new WebPage(config);
    if (!thePage->start(std::move(app))) {
        // The reason went to the console; the page tells the player.
        EM_ASM({
            if (Module.onStartFailed) Module.onStartFailed();
        });
        return 1;
    }
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}

}  // namespace poemgrid

// The page's entries into the game (page.js calls them).
extern "C" {

// One driver command; the answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* poemgrid_drive(const char* line) {
    static std::string answer;
    answer = poemgrid::thePage
                 ? poemgrid::thePage->drive(line)
                 : std::string("{\"ok\":false,\"error\":\"the game is not running\"}");
    return answer.c_str();
}

// {"frames":N,"meanMs":M,"maxMs":X} since the last restart; the answer stays valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* poemgrid_frame_stats(int restart) {
    static std::string answer;
    answer = poemgrid::thePage ? poemgrid::thePage->frameStats(restart != 0) : std::string("null");
    return answer.c_str();
}

// The browser's Back button.
EMSCRIPTEN_KEEPALIVE void poemgrid_back() {
    if (poemgrid::thePage) poemgrid::thePage->backButton();
}

// The page was hidden (another tab, the phone's home screen) or shown again.
EMSCRIPTEN_KEEPALIVE void poemgrid_page_hidden(int hidden) {
    if (poemgrid::thePage) poemgrid::thePage->setHidden(hidden != 0);
}
}
