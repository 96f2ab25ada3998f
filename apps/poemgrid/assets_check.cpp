/*
 * Looks at the folder first and then at the required files in list order, and puts the first
 * problem found into one line; an empty list skips the disk, so an entry that needs no assets
 * starts without the folder.
 */
#include "apps/poemgrid/assets_check.h"

#include <filesystem>

namespace poemgrid {

std::string assetsProblem(const std::string& dir, const std::vector<std::string>& required) {
    if (required.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return "no assets folder at " + dir + " (./run builds it; or give --assets DIR)";
    }
    for (const std::string& name : required) {
        if (!fs::is_regular_file(fs::path(dir) / name, ec)) {
            return "the assets folder " + dir + " is incomplete: " + name +
                   " is missing (./run builds it again; or give --assets DIR)";
        }
    }
    return "";
}

}  // namespace poemgrid
