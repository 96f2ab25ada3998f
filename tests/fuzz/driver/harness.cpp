// The headless driver's command lines, as a script, a test or the web page's console may send
// them: any bytes, one command a line, to the engine's sample scene. Every line that is not blank
// is answered with exactly one line of valid JSON.
#include <memory>
#include <string>
#include <string_view>

#include "apps/poemgrid/app_entry.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_platform.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/fuzz/support/json_check.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

// An input of a few lines can ask for hours of frames; the fuzzer wants many inputs a second.
constexpr int kMostFramesPerInput = 180;
constexpr int kMostLinesPerInput = 64;

fuzz::ScratchDir& scratch() {
    static fuzz::ScratchDir dir;
    return dir;
}

// The headless platform with a frame budget, and pictures written only into the scratch
// folder: a fuzzed path must not write files about the machine.
class BoundedPlatform : public platform::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;

    void frame() override {
        if (frames_ >= kMostFramesPerInput) return;
        ++frames_;
        HeadlessPlatform::frame();
    }
    // The first picture is drawn and written; the rest, which would cost more than all else,
    // are taken as written.
    bool screenshot(const std::string& path) override {
        FUZZ_CHECK(!path.empty());
        static bool drawn = false;
        if (drawn) return true;
        drawn = true;
        return HeadlessPlatform::screenshot(scratch().file("shot.png"));
    }

    void startInput() { frames_ = 0; }

  private:
    int frames_ = 0;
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
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The scene is launched once and kept while inputs leave it running: building it costs
    // more than most inputs. An input that quits it gets a fresh one for the next.
    static BoundedPlatform* headless = nullptr;
    if (!headless || !headless->isRunning()) {
        delete headless;
        scratch().clear();
        const poemgrid::AppEntry entry = poemgrid::sampleEntry();
        headless = new BoundedPlatform(
            {scratch().file("assets"), scratch().file("data"), 1000.0, entry.hostMethods});
        FUZZ_CHECK(headless->launch(entry.makeApplication()));
    }
    headless->startInput();
    platform::Driver driver(*headless);

    std::string_view rest = fuzz::bytes(data, size);
    for (int n = 0; n < kMostLinesPerInput && !rest.empty(); ++n) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        checkAnswer(line, driver.execute(line));
    }
    return 0;
}
