#pragma once

#include <string>

// Where the riddle mode's texts live in its dictionary (g_clsrw_datadic): passes 1 to 62 guess a
// poet and read the "wen" keys with the pass number, passes 63 to 162 guess a title and read
// the other keys with the pass number less 62.
namespace clsrw_dic {

inline constexpr int kPassCount = 162;
inline constexpr int kPoetPassCount = 62;
inline constexpr int kClueCount = 3;

// "clsrw/dicData.xml", or "clsrw/dicData_tr.xml" for the traditional language type.
const char* fileName(int languageType);
// Loads the file of the current language into g_clsrw_datadic (null after one warning when the
// file is missing or damaged).
void load();

bool isPass(int pass);
std::string answerKey(int pass);
std::string clueKey(int pass, int clue);
std::string explainKey(int pass);

// The texts of a pass; a pass outside 1 to 162 reads as "" without a lookup. A missing clue or
// explanation reads as "" with one warning naming the pass; a missing answer reads as "" and is
// reported by the play layer, which refuses the riddle.
std::string answer(int pass);
std::string clue(int pass, int clue);
std::string explain(int pass);

}  // namespace clsrw_dic
