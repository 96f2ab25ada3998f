#pragma once

#include <memory>
#include <string>
#include <vector>

// Conversion between simplified and traditional Chinese with one of OpenCC's standard tables.
namespace content {

class Converter {
  public:
    // "s2t.json" (simplified to traditional) or "t2s.json"; throws ContentError when OpenCC
    // cannot open the table.
    explicit Converter(const std::string& config = "s2t.json");
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Whole text, with phrase context.
    std::string text(const std::string& source) const;
    // The same characters converted one by one, so the result has the same number of
    // characters; a character whose converted form is not one character of the same length
    // stays as it is. Safe to call from several threads.
    std::string sameLength(const std::string& source) const;
    // Phrase conversion when it keeps every character three bytes long and the count the same,
    // else sameLength.
    std::string line(const std::string& source) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace content
