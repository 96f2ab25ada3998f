#pragma once

#include <string>

#include "game/screens/pass_para.h"

// One quiz question: a copy of its content row.
class Question {
  public:
    static constexpr int kQuestionsPerPass = 5;

    // Question `k` (from 0) of the pass: row (passNum - 1) * 5 + k of the loaded questions. A
    // row that the content does not hold empties every text and returns false.
    bool parseTiMu(PassPara para, int k);

    // How many questions of the pass the loaded content holds, 0 to 5: a short table ends a
    // pass early rather than letting it read past the end.
    static int questionsInPass(int passNum);

    std::string question;
    // The three options joined by "|".
    std::string option;
    // The right option, "1" to "3".
    std::string answer;
    std::string review;
    std::string t_no;
};
