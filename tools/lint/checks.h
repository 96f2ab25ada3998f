#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/manifest.h"
#include "tools/lint/report.h"

// The validator's checks, one family per file. Each takes the assets folder.
namespace lint {

void checkDatabase(const std::string& assets, const std::string& name, Report& report);
void checkStrings(const std::string& assets, const std::string& name, Report& report);
void checkRiddles(const std::string& assets, const std::string& name, Report& report);
void checkFiles(const std::string& assets, const content::Manifest& manifest, Report& report);
// A title riddle has one answer: no other poet of the content has a poem of that title.
void checkRiddleTitles(const std::string& assets, Report& report);
// The traditional set matches the simplified one row by row, line by line.
void checkTwins(const std::string& assets, Report& report);
// Every text of the traditional set, read back into simplified characters, says what its
// simplified twin says, character for character.
void checkTwinReadings(const std::string& assets, Report& report);
// Prose of the traditional set quotes a board line as the board writes it; no text of either
// set holds a half-width mark or a character that no font of the font table draws.
void checkTexts(const std::string& assets, Report& report);
// The correction list's mended misprints, names and titles stay mended.
void checkCorrections(const std::string& assets, const std::string& listPath, Report& report);
// The wrong forms of OpenCC's that the simplified phrase table mends stay mended.
void checkSimplifiedForms(const std::string& assets, const std::string& tablePath, Report& report);

// Helpers shared by the checks.
size_t charCount(const std::string& text);
// The first character that is not exactly three bytes long, or empty when there is none.
std::string firstNotThreeByte(const std::string& text);
// Where a note says its opening again, as the source's doubled biographies do ("钱起，字仲文，
// 吴兴人。…钱起字仲文"): the restated words, else empty. Each paragraph is read on its own.
std::string restatedOpening(const std::string& note);
// Splits on the separator the way the game does: empty pieces between two separators are kept,
// an empty last piece is not.
std::vector<std::string> splitLikeGame(const std::string& text, const std::string& separator);
// The keys of a plist dictionary file in file order, each with the first <string> after it;
// empty when the file does not parse (the dictionary checks report that).
std::vector<std::pair<std::string, std::string>> plistFileStrings(const std::string& path);
// The same as a map from key to string.
std::map<std::string, std::string> plistFileMap(const std::string& path);
// Every row of a query of a database opened read-only, each column as text ("" for NULL);
// empty when the database does not open (the database check reports that).
using TableRows = std::vector<std::vector<std::string>>;
TableRows tableRows(const std::string& path, const std::string& sql);

}  // namespace lint
