#pragma once

#include <string>
#include <vector>

#include "game/data/db_util.h"
#include "game/screens/pass_para.h"

// The poem of a puzzle pass: the texts of its content row and its board lines.
class ShiCi {
  public:
    std::string title;
    int lineNum = 0;
    std::string explain;
    std::string author;
    // One entry per board line, first line first; every character is 3 bytes.
    std::vector<std::string> lines;
    PoemTableRow poemRow;

    // Loads poem `passNum` of the poems loaded last. A pass with no row leaves everything as it
    // was; a grade of 5 or more re-parses the row already held.
    void parseTiMu(PassPara para);
    // The longest line, in characters.
    int getLargestColNum() const;
};
