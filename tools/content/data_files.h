#pragma once

#include <string>

#include "tools/content/catalog.h"
#include "tools/content/traditional.h"

// The content database and the two dictionaries, in simplified Chinese, or converted to
// traditional Chinese when a converter is given.
namespace content {

void writeDatabase(const Catalog& catalog, const std::string& path, const Traditional* traditional);
std::string stringsDocument(const Catalog& catalog, const Traditional* traditional);
std::string riddlesDocument(const Catalog& catalog, const Traditional* traditional);

// The praise lines of the puzzle, and the other fixed texts of the string dictionary.
struct FixedText {
    const char* key;
    const char* text;
};
extern const FixedText kFixedTexts[];
extern const char* const kPraise[];
extern const int kPraiseCount;

}  // namespace content
