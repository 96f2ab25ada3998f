#pragma once

#include <string>
#include <vector>

// Splits `text` at every occurrence of any separator, appending the pieces to `out`: at each
// step the separator found earliest wins (the one listed first on a tie); empty pieces between
// separators are kept, an empty last piece is not. Positions are bytes of the UTF-8 text.
// Returns the size of `out` afterwards; an empty text or separator list appends nothing and
// returns 0. Empty separators are ignored.
int g_splitString(const std::string& text, const std::vector<std::string>& separators,
                  std::vector<std::string>& out);
