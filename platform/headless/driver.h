#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class DriverTarget;

// The line protocol that tests and tools speak to a headless run (and to the web page): one
// command a line, "#"
// starts a comment, and every command gets exactly one line of JSON back. Input commands are
// followed by one frame; coordinates are design coordinates.
class Driver {
  public:
    explicit Driver(DriverTarget& platform) : platform_(platform) {}

    // Runs one line. Returns the answer, or an empty string for a blank or comment-only line.
    std::string execute(std::string_view line);
    // Reads commands until "quit" or the end of the input, answering each on `out`. The end
    // of the input without "quit" still runs the shutdown sequence. Returns the exit code.
    int run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    // The longest stretch of virtual time one command may ask for, so a typo cannot hang a run.
    static constexpr double kMaxWaitSeconds = 3600;

  private:
    DriverTarget& platform_;
    bool quit_ = false;
};

}  // namespace platform
