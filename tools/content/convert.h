#pragma once

#include <memory>
#include <string>
#include <vector>

// Simplified to traditional Chinese with OpenCC's standard table.
namespace content {

class Converter {
  public:
    Converter();  // throws ContentError when OpenCC's table cannot be opened
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Whole text, with phrase context.
    std::string text(const std::string& simplified) const;
    // The same characters converted one by one, so the result has the same number of
    // characters; a character whose traditional form is not three bytes long stays as it is.
    std::string sameLength(const std::string& simplified) const;
    // Phrase conversion when it keeps every character three bytes long and the count the same,
    // else sameLength.
    std::string line(const std::string& simplified) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace content
