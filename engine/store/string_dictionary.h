#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ref.h"

namespace engine {

class PlistValue;

// Fixed texts by key, loaded from a plist whose root dict maps keys to strings. A missing key
// reads as "" with one warning per key, so a screen never fails on an absent text.
class StringDictionary : public RefCounted {
  public:
    StringDictionary() = default;
    // Takes every scalar entry of a root dict; nested dicts and arrays are skipped.
    explicit StringDictionary(const PlistValue& root);

    std::string text(std::string_view key) const;
    bool has(std::string_view key) const;
    std::size_t size() const { return texts_.size(); }

  private:
    std::unordered_map<std::string, std::string> texts_;
};

// A dictionary from an asset; null (after one warning) when the file is missing or is not a
// plist with a root dict.
Ref<StringDictionary> loadStringDictionary(std::string_view assetName);

}  // namespace engine
