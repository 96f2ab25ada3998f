#pragma once

#include <string>

// Which language set a launch uses. The launcher hands over the locale it runs in (the
// system's, a --language option, or the browser's language for the web page); the game
// reads it when it starts up.

// 1 (traditional Chinese) for Taiwan, Hong Kong and Macau and for any Hant script
// ("zh_TW.UTF-8", "zh-HK", "zh_Hant_SG", "zh-Hant"), 0 (simplified Chinese) for every other
// locale, an explicit Hans script and an empty one.
int g_languageTypeForLocale(const std::string& locale);

// The locale of this launch; empty until the launcher sets it.
extern std::string g_launchLocale;
