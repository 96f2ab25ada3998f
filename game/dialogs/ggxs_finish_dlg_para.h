#pragma once

#include "game/data/db_util.h"

// The result of a fill-in pass, as its play layer hands it to the finish dialog.
struct GGXS_FINISH_DLG_PARA {
    // The pass's row with its question left empty; all empty when the time ran out.
    GgxsTableRow poemRow;
    // The layer's pass parameter (0 in this mode); not read.
    int grade = 0;
    int passNum = 0;
    // 0 the line was spelt, 1 the time ran out.
    int bGameOver = 0;
    // The time limit in seconds; not read.
    int totalTime = 0;
    // Seconds left when the line was spelt; 0 when the time ran out.
    int leftTime = 0;
};
