#pragma once

#include <string>
#include <vector>

namespace poemgrid {

// Why the assets folder cannot serve the application, in one line for the terminal, or empty
// when every required file is there.
std::string assetsProblem(const std::string& dir, const std::vector<std::string>& required);

}  // namespace poemgrid
