/*
 * Splits a locale into lower-case parts and picks the language type from them.
 */
#include "game/app/language.h"

#include <cctype>
#include <vector>

std::string g_launchLocale;

int g_languageTypeForLocale(const std::string& locale) {
    // "zh_TW.UTF-8@euro" → the parts "zh", "tw"; case and separators do not matter.
    std::string text = locale.substr(0, locale.find_first_of(".@"));
    // Starts with one empty part, so parts[0] exists even for an empty locale, which gives 0.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '_' || c == '-') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (parts[0] != "zh") return 0;
    // Checked before the regions, so "zh-Hans-HK" gives 0 despite its "hk".
    for (const std::string& p : parts)
        if (p == "hans") return 0;
    for (const std::string& p : parts)
        if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return 1;
    return 0;
}
