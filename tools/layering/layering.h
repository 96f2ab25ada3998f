#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

// What the files under one folder of the tree may include. A file may always include from
// its own folder; `mayUse` lists the other folders it may reach (by path from the root,
// "platform/core"), and `forbiddenSystem` the system headers it may not (by name prefix,
// "SDL"). A folder "platform/*" stands for each folder directly under platform/, which is
// then the file's own.
struct Rule {
    std::string folder;
    std::vector<std::string> mayUse;
    std::vector<std::string> forbiddenSystem;
};

// The house's layering: the engine at the bottom, the game and the platforms above it, the
// executables on top, the tools apart. Tests and benchmarks may reach everything.
std::vector<Rule> houseRules();

struct Violation {
    std::string file;  // from the root, "engine/scene/node.cpp"
    int line = 0;
    std::string include;  // as written, "game/app/globals.h" or <SDL.h>
    std::string rule;     // the folder whose rule it breaks
};

// One line: "engine/scene/node.cpp:12: includes "game/app/globals.h", which engine may not use".
std::string describe(const Violation& v);

// The includes of one file's text that break `rules`; `file` is its path from the root, and
// `topFolders` the folders directly under the root (a quoted include that starts with one of
// them is read from the root, any other from the file's own folder).
std::vector<Violation> checkFile(const std::string& file, const std::string& text,
                                 const std::vector<Rule>& rules,
                                 const std::vector<std::string>& topFolders);

// Every source and header (.h, .hpp, .cpp, .cc, .inl) under the folders that `rules` name,
// checked; the rest of the tree (build folders among it) is not read.
std::vector<Violation> checkTree(const std::filesystem::path& root, const std::vector<Rule>& rules);

}  // namespace layering
