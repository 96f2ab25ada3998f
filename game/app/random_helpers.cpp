#include "game/app/random_helpers.h"

#include <stdlib.h>

#include <string>
#include <utility>

#include "engine/core/log.h"

void g_randomArr(int* values, int count) {
    for (int i = 0; count - i > 0; ++i) {
        const int r = static_cast<int>(lrand48() % (count - i));
        std::swap(values[i], values[i + r]);
    }
}

void g_getUnReaptRandNum(int range, int count, int* out) {
    if (count < 0 || count > range) {
        engine::log::warn("random", "cannot draw " + std::to_string(count) +
                                        " distinct numbers below " + std::to_string(range));
        return;
    }
    for (int j = 0; j < count; ++j) {
        // r counts among the numbers not drawn yet, in ascending order; b is how many drawn
        // numbers lie at or below the candidate, so r + b skips over them.
        const int r = static_cast<int>(lrand48() % (range - j));
        int b = 0;
        for (;;) {
            int atOrBelow = 0;
            for (int k = 0; k < j; ++k)
                if (out[k] <= r + b) ++atOrBelow;
            if (atOrBelow == b) break;
            b = atOrBelow;
        }
        out[j] = r + b;
    }
}
