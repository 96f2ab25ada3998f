#pragma once

#include "game/data/db_util.h"

// The result of a poem puzzle pass, as its play layer hands it to the finish dialog.
struct FINISH_DLG_PARA {
    PoemTableRow poemRow;
    int grade = 0;
    int passNum = 0;
    // 0 solved, 1 lost (moves used up).
    int bGameOver = 0;
    // The move budget; 0 on a lost pass.
    int totalStep = 0;
    // Moves left when the poem was solved; 0 on a lost pass.
    int leftStep = 0;
    // Tiles still out of place.
    int falseBoxNum = 0;
};

// The result of a quiz pass.
struct FINISH_DLG_PARA_QU {
    int grade = 0;
    int passNum = 0;
    int falseNum = 0;
    bool bGameOver = false;
};
