/*
 * Copies the scalar values of a parsed plist into a hash map, which then answers the lookups
 * without the plist. Loading gives null both when the read fails and when the root is not a dict.
 */
#include "engine/store/string_dictionary.h"

#include "engine/core/log.h"
#include "engine/store/plist.h"

namespace engine {
namespace {
constexpr const char* kComponent = "strings";
}

StringDictionary::StringDictionary(const PlistValue& root) {
    const std::vector<std::string>& keys = root.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys and items run in parallel, so both are read with the same index.
        const PlistValue& value = root.items()[i];
        if (value.isDict() || value.isArray()) continue;
        texts_[keys[i]] = value.asString();
    }
}

std::string StringDictionary::text(std::string_view key) const {
    auto it = texts_.find(std::string(key));
    // A key stored with an empty text returns here without a warning; has() tells it from a
    // missing one.
    if (it != texts_.end()) return it->second;
    log::warnOnce(kComponent, key, "no text for key \"" + std::string(key) + "\"");
    return "";
}

bool StringDictionary::has(std::string_view key) const {
    return texts_.count(std::string(key)) != 0;
}

Ref<StringDictionary> loadStringDictionary(std::string_view assetName) {
    std::optional<PlistValue> root = readPlist(assetName);
    if (!root) return nullptr;  // readPlist has said why
    if (!root->isDict()) {
        log::warnOnce(kComponent, assetName,
                      std::string(assetName) + " does not hold a dict of strings");
        return nullptr;
    }
    return make<StringDictionary>(*root);
}

}  // namespace engine
