#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The string dictionary is built from a plist; callers of one usually want the other.
#include "engine/store/string_dictionary.h"

namespace engine {

// One value of an XML property list: a dict, an array or a scalar.
//
// Every accessor takes a default and never throws, so a missing or mistyped entry in a content
// file degrades to the default. Scalars keep their text, so str() works on numbers and bools
// too, and numbers written as strings still read as numbers.
class PlistValue {
  public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    PlistValue() = default;

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // This value as a scalar.
    std::string asString(std::string_view def = "") const;
    int asInteger(int def = 0) const;
    double asReal(double def = 0.0) const;
    bool asBool(bool def = false) const;

    // Entries of a dict, in file order; empty for other types.
    const std::vector<std::string>& keys() const { return keys_; }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // nullptr when this is not a dict or the key is absent.
    const PlistValue* find(std::string_view key) const;

    std::string str(std::string_view key, std::string_view def = "") const;
    int integer(std::string_view key, int def = 0) const;
    double real(std::string_view key, double def = 0.0) const;
    bool boolean(std::string_view key, bool def = false) const;
    // The dict or array under a key; an empty value when it is absent or of another type.
    const PlistValue& dict(std::string_view key) const;
    const std::vector<PlistValue>& array(std::string_view key) const;

    // Elements of an array, or the values of a dict in file order.
    const std::vector<PlistValue>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

  private:
    friend class PlistParser;

    Type type_ = Type::None;
    std::string text_;
    std::vector<PlistValue> items_;
    std::vector<std::string> keys_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Parses a whole property list document; nullopt when it is malformed.
std::optional<PlistValue> parsePlist(std::string_view xml, std::string* error = nullptr);
// Reads a property list from the assets; a missing or malformed file logs one warning per name.
std::optional<PlistValue> readPlist(std::string_view assetName);

}  // namespace engine
