#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <vector>

// A small JSON reader for the second corpus: whole documents into plain values.
namespace content::json {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text;  // a string's value, or a number as written
    bool flag = false;
    std::vector<Value> items;                            // an array's values
    std::vector<std::pair<std::string, Value>> members;  // an object's members, in file order

    const Value* find(std::string_view key) const;
    // The member's string, or empty when it is missing or not a string.
    std::string string(std::string_view key) const;
    // The member's strings, skipping values that are not strings.
    std::vector<std::string> strings(std::string_view key) const;
};

// Throws ContentError naming the file and the line of the first fault.
Value parse(std::string_view text, const std::string& file);
Value parseFile(const std::string& path);
std::string readWhole(const std::string& path);  // throws ContentError when unreadable

// The text of each item of a top-level array, found without parsing the items, so that a
// reader can look into an item before it pays for parsing it.
std::vector<std::string_view> arrayItems(std::string_view text, const std::string& file);
// The value of a string member of an object's text when it holds no escapes; empty otherwise.
std::string_view plainMember(std::string_view object, std::string_view key);

}  // namespace content::json
