/*
 * Lets a test run a command-line program and look at what it left behind. A test typically makes a
 * ScratchDir, fills it with writeFile, passes run a command with shellQuoted paths, then checks
 * the Outcome and reads files back. Program and asset locations come from POEMGRID_ macros that
 * the build must define.
 */
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Running the content tools and preparing scratch copies of the built assets folder.
namespace content_test {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when the pipe cannot be opened, and is -1 too when the shell is ended by a signal.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.output.append(buffer.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string shellQuoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

inline std::string lintProgram() {
    return std::string(POEMGRID_BINARY_DIR) + "/tools/lint/poemgrid-lint";
}

inline std::string builderProgram() {
    return std::string(POEMGRID_BINARY_DIR) + "/tools/content/poemgrid-content";
}

inline std::string builtAssets() {
    return POEMGRID_ASSETS_DIR;
}

// A fresh folder under the system's temporary directory, removed when the object dies.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name) {
        // The process id keeps simultaneous runs apart; tests within one process need different
        // names.
        path_ = fs::temp_directory_path() /
                ("poemgrid-content-test-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, without an error.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace content_test
