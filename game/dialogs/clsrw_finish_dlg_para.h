#pragma once

#include <string>

// A solved riddle, as the riddle play layer hands it to its finish dialog. The texts are owned
// strings: the content keeps the answer within 99 bytes and the explanation within 29 999, but
// nothing here depends on it.
struct CLSRW_FINISH_DLG_PARA {
    std::string answerText;
    std::string explainText;
    // Points added to the total score for the riddle.
    int goldNum = 0;
    // The riddle, 1 to 162.
    int passNum = 0;
};
