#pragma once

#include <string>

#include "game/screens/pass_para.h"

// One quiz question: a copy of its content row.
class Question {
  public:
    std::string question;
    // The three options joined by "|".
    std::string option;
    // The right option, "1" to "3".
    std::string answer;
    std::string review;
    std::string t_no;

    // Question `k` (from 0) of the pass: row (passNum - 1) * 5 + k of the loaded questions.
    // A row that does not exist leaves the question as it was.
    void parseTiMu(PassPara para, int k);
};
