#pragma once

namespace engine {

// What a platform drives: the game implements it, the window or the headless platform calls
// it. All calls come on the main thread.
class Application {
  public:
    virtual ~Application() = default;
    // The platform, director, files and audio are ready; build the first scene.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    // Last call before the process ends.
    virtual void shutdown() = 0;
};

}  // namespace engine
