#pragma once

#include <memory>

#include "engine/core/application.h"
#include "platform/sdl/window_platform.h"

namespace poemgrid {

// Runs the application in the page's canvas: one frame per animation frame of the browser, the
// finger from touch or the mouse, Escape or the browser's Back as the Back key, the page being
// hidden as the application leaving. The writable directory lives in the browser's IndexedDB;
// the page (page.js) copies it there after every write and when it is hidden. Returns at once:
// the browser keeps calling the frames.
int runWebPage(const platform::PlatformConfig& config, std::unique_ptr<engine::Application> app);

}  // namespace poemgrid
