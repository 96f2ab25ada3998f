#pragma once

#include "engine/core/application.h"

// The game as the platform drives it: launch builds the shared state and the start screen,
// background and foreground stop and restart the frame loop, shutdown releases the content.
class GameApplication : public engine::Application {
  public:
    ~GameApplication() override;

    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void shutdown() override;

  private:
    bool launched_ = false;
};
