#pragma once

#include <optional>
#include <string>
#include <vector>

namespace poemgrid {

enum class RunMode { Window, Headless, Tour, Help };

struct CommandLine {
    RunMode mode = RunMode::Window;
    std::string assetsDir;  // empty: the folder beside the binary
    std::string dataDir;    // empty: the user's data folder
    std::optional<double> epoch;
    bool driver = false;
    std::string scriptFile;
    std::string tourDir;
    std::string language;  // a locale; empty: the system's
};

// Reads the arguments (without the program name). On a mistake returns nothing and sets
// `error` to a one-line explanation.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string usageText(const std::string& runs);

// The locale the system asks for: LC_ALL, else LC_MESSAGES, else LANG; empty when none is set.
std::string systemLocale();

// "<folder of the running executable>/assets".
std::string defaultAssetsDir();
// $XDG_DATA_HOME/poemgrid, else ~/.local/share/poemgrid.
std::string defaultDataDir();

}  // namespace poemgrid
