#pragma once

// What a navigation screen hands, through a loading scene, to the play layer it starts.
struct PassPara {
    // Poem puzzle: the grade, 1 to 4; quiz: 100; fill-in and riddle: 0 (unused).
    int grade = 0;
    // The pass (level) number, counted from 1.
    int passNum = 0;
};
