#pragma once

#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/math.h"

namespace poemgrid {

// Design-space places of the sample scene, for tests and the tour.
namespace sample {
inline constexpr engine::Size kDesignSize{720, 1280};
inline constexpr float kTapItemX = 360, kTapItemY = 330;
inline constexpr float kMusicItemX = 360, kMusicItemY = 200;
inline constexpr int kCounterTag = 10;
inline constexpr int kMenuTag = 20;
inline constexpr int kTapItemTag = 21;
inline constexpr int kMusicItemTag = 22;
// The seal turns for ever.
inline constexpr int kSealTag = 30;
inline constexpr const char* kHostClass = "org/poemgrid/sample/Host";
inline constexpr const char* kTapsKey = "sampleTaps";
inline constexpr const char* kMusicKey = "sampleMusic";
}  // namespace sample

// The sample scene as an application: a sheet of rice paper with a grid of ink tiles, a
// turning seal, a title and a counter label, a bar that fills, falling petals and a menu. The
// tap item counts in the settings store, plays an effect and calls the host (code 2); the
// music item toggles looping music. Background and foreground stop and restart the frame loop.
class SampleApplication : public engine::Application {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void shutdown() override;
};

std::unique_ptr<engine::Application> makeSampleApplication();

}  // namespace poemgrid
