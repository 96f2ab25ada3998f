#pragma once

#include "apps/poemgrid/app_entry.h"

namespace poemgrid {

// The game itself: its application, the host method it calls ("SendMsg" under the configured
// host class) and its walk through the screens for --tour.
AppEntry gameEntry();

}  // namespace poemgrid
