#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace e2e {

// The command line running the engine's sample scene, which the driver's tests use because it
// stays put while the game changes; the game's own binary is "poemgrid".
inline std::string sampleBinary() {
    return std::string(POEMGRID_BINARY_DIR) + "/poemgrid-sample";
}
inline std::string gameBinary() {
    return std::string(POEMGRID_BINARY_DIR) + "/poemgrid";
}

using test_support::TempDir;

struct Run {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
    std::string errors;              // stderr
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a built binary with `args`, feeding `input` on stdin; `env` is prefixed as
// NAME=value words.
inline Run runPoemgrid(const TempDir& dir, const std::vector<std::string>& args,
                       const std::string& input = "", const std::string& env = "",
                       const std::string& binary = sampleBinary()) {
    dir.write("stdin.txt", input);
    std::string cmd = env + " " + quoted(binary);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " < " + quoted(dir.file("stdin.txt")) + " > " + quoted(dir.file("stdout.txt")) + " 2> " +
           quoted(dir.file("stderr.txt"));
    int status = std::system(cmd.c_str());
    Run run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream out(dir.read("stdout.txt"));
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    run.errors = dir.read("stderr.txt");
    return run;
}

// The headless driver on a script, with its own data folder and no assets.
inline Run runScript(const TempDir& dir, const std::string& script,
                     std::vector<std::string> extra = {}) {
    dir.write("script.txt", script);
    std::vector<std::string> args = {"--headless",          "--assets",       dir.file("no-assets"),
                                     "--data-dir",          dir.file("data"), "--script",
                                     dir.file("script.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runPoemgrid(dir, args);
}

// Width and height from a PNG file's header; 0 x 0 when it is not a PNG.
inline std::pair<int, int> pngSize(const std::string& bytes) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

}  // namespace e2e
