// poemgrid-layering ROOT: checks that every #include under ROOT keeps the house's layering
// (the engine reaches nothing above it, the game no platform, no platform another). Prints one
// line per include that breaks it and exits 1 when there is any.
#include <cstdio>
#include <filesystem>

#include "tools/layering/layering.h"

int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: poemgrid-layering SOURCE_ROOT\n");
        return 2;
    }
    const auto found = layering::checkTree(argv[1], layering::houseRules());
    for (const layering::Violation& v : found) std::printf("%s\n", layering::describe(v).c_str());
    if (!found.empty()) {
        std::fprintf(stderr, "poemgrid-layering: %zu include%s against the layering\n",
                     found.size(), found.size() == 1 ? "" : "s");
        return 1;
    }
    std::fprintf(stderr, "poemgrid-layering: every include keeps the layering\n");
    return 0;
}
