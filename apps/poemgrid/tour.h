#pragma once

#include <string>

#include "apps/poemgrid/app_entry.h"

namespace poemgrid {

// Walks through the entry's tour headless, with a fresh writable folder and a pinned clock,
// writing "NN-name.png" into `dir` and printing each picture's path on stdout. Returns the
// exit code.
int runTour(const AppEntry& entry, const std::string& assetsDir, const std::string& dir);

}  // namespace poemgrid
