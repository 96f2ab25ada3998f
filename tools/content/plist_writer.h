#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Writes XML property lists: the dictionaries, sheets, particle descriptions and font table.
namespace content {

class PlistDict {
  public:
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, long long value);
    void setReal(const std::string& key, double value);
    PlistDict& child(const std::string& key);

    // The whole document, keys in byte order so that the same content gives the same bytes.
    std::string document() const;

  private:
    struct Value {
        enum class Type { String, Integer, Real, Dict } type = Type::String;
        std::string text;
        std::vector<std::pair<std::string, PlistDict>> dict;  // one entry when type is Dict
    };
    void write(std::string& out, int depth) const;
    std::map<std::string, Value> values_;
};

std::string xmlEscape(const std::string& text);

}  // namespace content
