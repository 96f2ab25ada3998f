/*
 * Cuts a text in one pass from left to right, with `p` marking the start of the next piece.
 */
#include "game/app/string_split.h"

int g_splitString(const std::string& text, const std::vector<std::string>& separators,
                  std::vector<std::string>& out) {
    if (text.empty() || separators.empty()) return 0;
    std::size_t p = 0;
    for (;;) {
        std::size_t best = std::string::npos;
        std::size_t bestLength = 0;
        for (const std::string& separator : separators) {
            // An empty separator matches everywhere and would never move on.
            if (separator.empty()) continue;
            const std::size_t at = text.find(separator, p);
            // A separator that is not found gives npos, the largest value, and can never win; the
            // strict comparison keeps the earlier listed one on a tie.
            if (at < best) {
                best = at;
                bestLength = separator.size();
            }
        }
        if (best == std::string::npos) break;
        out.push_back(text.substr(p, best - p));
        p = best + bestLength;
    }
    // For "a,,b," split at commas, the loop yields "a", "" and "b" and leaves p at 5, the text's
    // length, so nothing is added here.
    if (p < text.size()) out.push_back(text.substr(p));
    return static_cast<int>(out.size());
}
