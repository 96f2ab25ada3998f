#pragma once

#include <cstdio>
#include <string>

namespace lint {

// Collects problems, one line each: "file: rule: detail".
class Report {
  public:
    void problem(const std::string& file, const std::string& rule, const std::string& detail) {
        std::printf("%s: %s: %s\n", file.c_str(), rule.c_str(), detail.c_str());
        ++count_;
    }
    int count() const { return count_; }

  private:
    int count_ = 0;
};

}  // namespace lint
