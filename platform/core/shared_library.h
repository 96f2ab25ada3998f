#pragma once

#include <string>
#include <type_traits>

namespace platform {

// A shared library opened by name while the program runs, rather than linked, so that a start
// that never needs it never loads it (nor the libraries it pulls in). Never closed: what it
// started (threads, callbacks) may run until the process ends.
class SharedLibrary {
  public:
    explicit SharedLibrary(const char* name);

    // Looks a call up by its name; the first one missing (or a library that did not open)
    // makes complete() false and why() say so.
    template <class Call>
    void find(Call& call, const char* symbol) {
        call = reinterpret_cast<Call>(lookUp(symbol));
    }
    bool complete() const { return complete_; }
    const std::string& why() const { return why_; }

  private:
    void* lookUp(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    bool complete_ = false;
    std::string why_;
};

}  // namespace platform
