// The headless driver's command lines, as a script, a test or the web page's console may send
// them: any bytes, one command a line, to the game itself on the content the test build made.
// Every line that is not blank is answered with exactly one line of valid JSON, and nothing a
// line asks of the game (a tap mid-fade, Back during a deal, a dump or a picture of any frame)
// may crash it, leak or break a sanitizer's rule.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/director/director.h"
#include "game/app/app_factory.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/fuzz/support/json_check.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

// An input of a few lines can ask for hours of frames; the fuzzer wants many inputs a second,
// and a walk into a mode with its fades and deal takes about 15 s of the game's time.
constexpr int kMostFramesPerInput = 1200;
constexpr int kMostLinesPerInput = 96;
// Drawing a frame of the game costs more than all else an input does; a few are drawn, the
// rest taken as written.
constexpr int kMostPicturesPerInput = 2;
// Inputs on one launch before a fresh one, so that what an input finds depends on a short
// history only; an input that quits the game also gets a fresh one.
constexpr int kMostInputsPerLaunch = 64;

fuzz::ScratchDir& scratch() {
    static fuzz::ScratchDir dir;
    return dir;
}

// The content the test build made (POEMGRID_FUZZ_ASSETS overrides it, for a replay elsewhere).
std::string assetsDir() {
    const char* given = std::getenv("POEMGRID_FUZZ_ASSETS");
    return given && *given ? given : POEMGRID_FUZZ_ASSETS_DIR;
}

// The headless platform with a frame budget, and pictures drawn in memory only: a fuzzed path
// must not write files about the machine.
class BoundedPlatform : public platform::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;

    void frame() override {
        if (frames_ >= kMostFramesPerInput) return;
        ++frames_;
        HeadlessPlatform::frame();
    }
    bool screenshot(const std::string& path) override {
        FUZZ_CHECK(!path.empty());
        if (pictures_ >= kMostPicturesPerInput) return true;
        ++pictures_;
        const engine::Image image = capture();
        FUZZ_CHECK(image.width == 720 && image.height == 1280);
        return true;
    }

    void startInput() { frames_ = pictures_ = 0; }

  private:
    int frames_ = 0;
    int pictures_ = 0;
};

bool blank(std::string_view line) {
    line = line.substr(0, line.find('#'));
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void checkAnswer(std::string_view line, const std::string& answer) {
    if (blank(line)) {
        FUZZ_CHECK(answer.empty());
        return;
    }
    FUZZ_CHECK(answer.find('\n') == std::string::npos);
    FUZZ_CHECK(fuzz::JsonCheck::isOneValue(answer));
    const bool ok = answer.starts_with("{\"ok\":true");
    FUZZ_CHECK(ok || answer.starts_with("{\"ok\":false,\"error\":\""));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(assetsDir()) / "mesk", ec)) {
        std::fprintf(stderr, "fuzz_driver: no built content in %s (build the test build first)\n",
                     assetsDir().c_str());
        std::exit(1);
    }
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The game is launched once for several inputs: a launch costs more than most inputs.
    static BoundedPlatform* headless = nullptr;
    static int inputs = 0;
    if (!headless || !headless->isRunning() || inputs >= kMostInputsPerLaunch) {
        delete headless;
        scratch().clear();
        inputs = 0;
        headless = new BoundedPlatform(platform::PlatformConfig{assetsDir(), scratch().file("data"),
                                                                1700000000.0, gameHostMethods(),
                                                                gameDesignSize()});
        FUZZ_CHECK(headless->launch(createGameApplication()));
    }
    ++inputs;
    headless->startInput();
    platform::Driver driver(*headless);

    std::string_view rest = fuzz::bytes(data, size);
    for (int n = 0; n < kMostLinesPerInput && !rest.empty(); ++n) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        checkAnswer(line, driver.execute(line));
        // A running game always shows a scene.
        FUZZ_CHECK(!headless->isRunning() || engine::Director::get().runningScene());
    }
    return 0;
}
