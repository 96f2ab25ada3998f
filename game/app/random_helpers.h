#pragma once

// Both draw from the C library's 48-bit generator (lrand48), which the play layers reseed.

// Shuffles values[0 .. count - 1] in place; a count below 1 leaves the array as it is.
void g_randomArr(int* values, int count);

// Writes `count` distinct numbers of 0 ... range - 1 into out[0 .. count - 1], in the order
// drawn. A count above the range (or below 0) is refused with a warning and writes nothing.
void g_getUnReaptRandNum(int range, int count, int* out);
