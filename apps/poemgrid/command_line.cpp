/*
 * Turns the program's arguments into a CommandLine and works out the values that apply when an
 * option is absent. One pass collects the options, and only after it do the combination checks
 * choose the mode, so the order of the options does not matter. Folders and language that were not
 * given stay empty strings, which the caller replaces through the default functions at the end.
 * Those read the environment, the running executable's link and the password database, and create
 * nothing on disk.
 */
#include "apps/poemgrid/command_line.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/real_number.h"

namespace poemgrid {

namespace {

// The number must fill the whole text: "12s" is refused for what follows the digits, and so are
// empty text and values that are not finite.
bool parseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::readReal(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    bool headless = false, tour = false, dataDirGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. An empty value counts as missing, which lets an empty string in
        // CommandLine mean "not given".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Help wins at once: later arguments are not read and the combination checks are skipped,
        // but a mistake before it has already been reported.
        if (a == "--help" || a == "-h") {
            cl.mode = RunMode::Help;
            return cl;
        } else if (a == "--assets") {
            if (!value(cl.assetsDir)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            dataDirGiven = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--epoch") {
            std::string text;
            if (!value(text)) return std::nullopt;
            double seconds = 0;
            if (!parseSeconds(text, seconds)) {
                error = "--epoch needs a number of seconds, not \"" + text + "\"";
                return std::nullopt;
            }
            cl.epoch = seconds;
        } else if (a == "--driver") {
            cl.driver = true;
        } else if (a == "--script") {
            if (!value(cl.scriptFile)) return std::nullopt;
        } else if (a == "--language") {
            if (!value(cl.language)) return std::nullopt;
        } else if (a == "--tour") {
            if (!value(cl.tourDir)) return std::nullopt;
            tour = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }

    bool driverOrScript = cl.driver || !cl.scriptFile.empty();
    if (tour) {
        // runTour brings its own clock and a temporary data folder, so options for those are
        // refused rather than ignored. cl.epoch tests presence, not value: --epoch 0 counts as
        // given.
        if (headless || driverOrScript || cl.epoch || dataDirGiven) {
            error = "--tour takes only --assets and --language besides its folder";
            return std::nullopt;
        }
        cl.mode = RunMode::Tour;
        return cl;
    }
    if (headless) {
        // The two sides are equal when both sources are given or neither is, and both cases are
        // mistakes.
        if (cl.driver == !cl.scriptFile.empty()) {
            error = "--headless needs exactly one of --driver and --script FILE";
            return std::nullopt;
        }
        cl.mode = RunMode::Headless;
        return cl;
    }
    // Only a window run gets this far; --data-dir remains allowed for it.
    if (driverOrScript || cl.epoch) {
        error = "--driver, --script and --epoch need --headless";
        return std::nullopt;
    }
    cl.mode = RunMode::Window;
    return cl;
}

std::string usageText(const std::string& runs) {
    return "usage:\n"
           "  poemgrid [--assets DIR] [--data-dir DIR] [--language L]\n"
           "      a window (needs a display)\n"
           "  poemgrid --headless [--assets DIR] [--data-dir DIR] [--language L] [--epoch S] "
           "(--driver | --script FILE)\n"
           "      no window; driver commands from stdin or a file, one JSON answer a line\n"
           "  poemgrid --tour DIR [--assets DIR] [--language L]\n"
           "      headless walk through every screen, one PNG each in DIR\n"
           "\n"
           "  --assets DIR    the content folder (default: assets beside the binary)\n"
           "  --data-dir DIR  the writable folder (default: $XDG_DATA_HOME/poemgrid,\n"
           "                  else ~/.local/share/poemgrid)\n"
           "  --epoch S       pins the clock the game reads to S seconds\n"
           "  --language L    the locale to play in: zh_TW, zh_HK, zh_MO or a Hant script\n"
           "                  (zh-Hant) give traditional Chinese, any other simplified\n"
           "                  (default: the system's locale, LC_ALL, LC_MESSAGES or LANG)\n"
           "\n"
           "runs: " +
           runs + "\n";
}

// A variable set to an empty string is passed over like an unset one. The value comes back whole,
// encoding suffix included, as in zh_TW.UTF-8.
std::string systemLocale() {
    // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

// Follows the link to the executable, so the folder is found whatever the working directory is; if
// the link cannot be read, "assets" is relative to that directory.
std::string defaultAssetsDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and ignored.
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "poemgrid").string();
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        // The entry lives in storage the C library reuses, so the path is copied into base at
        // once.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) base = ".";
    return (std::filesystem::path(base) / ".local" / "share" / "poemgrid").string();
}

}  // namespace poemgrid
