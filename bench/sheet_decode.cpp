// Opening a board decodes its sheet: the whole picture decoded at once (as a picture of its own
// is), against the same sheet cut row by row into the frames its description names (as sheets
// are loaded), on the built content's largest sheet.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/plist.h"
#include "platform/core/sdl_image_decoder.h"

namespace {

std::string assetsDir() {
    const char* fromEnvironment = std::getenv("POEMGRID_ASSETS");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : POEMGRID_ASSETS_DIR;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kSheet = "res2";

void BM_DecodeWholeSheet(benchmark::State& state) {
    const auto bytes = fileBytes(assetsDir() + "/" + kSheet + ".png");
    platform::SdlImageDecoder decoder;
    for (auto _ : state) {
        auto image = decoder.decode(bytes);
        if (!image) state.SkipWithError("the sheet does not decode");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeWholeSheet)->Unit(benchmark::kMillisecond);

void BM_CutSheetFrames(benchmark::State& state) {
    const auto bytes = fileBytes(assetsDir() + "/" + kSheet + ".png");
    const auto plist = fileBytes(assetsDir() + "/" + kSheet + ".plist");
    auto root = engine::parsePlist(std::string(plist.begin(), plist.end()));
    if (!root) {
        state.SkipWithError("no sheet description");
        return;
    }
    std::vector<engine::PixelRect> frames;
    const engine::PlistValue& all = root->dict("frames");
    for (const std::string& name : all.keys()) {
        const engine::PlistValue& f = all.dict(name);
        frames.push_back({static_cast<int>(f.integer("x", 0)), static_cast<int>(f.integer("y", 0)),
                          static_cast<int>(f.integer("w", 0)),
                          static_cast<int>(f.integer("h", 0))});
    }
    platform::SdlImageDecoder decoder;
    for (auto _ : state) {
        auto parts = decoder.decodeParts(bytes, frames);
        if (!parts) state.SkipWithError("the sheet does not decode");
        benchmark::DoNotOptimize(parts);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_CutSheetFrames)->Unit(benchmark::kMillisecond);

}  // namespace
