/*
 * Copies a poem's texts from its table row and splits the content at "|" into the board lines that
 * getLargestColNum measures.
 */
#include "game/modes/poem/shi_ci.h"

#include "game/app/globals.h"

void ShiCi::parseTiMu(PassPara para) {
    if (para.grade < 5) {
        const auto& rows = DBUtil::m_poemTableData;
        // A passNum of 0 becomes the largest unsigned value here, so one comparison refuses it
        // along with numbers past the table.
        if (static_cast<unsigned>(para.passNum - 1) >= rows.size()) return;
        poemRow = rows[static_cast<unsigned>(para.passNum - 1)];
    }
    title = poemRow.title;
    author = poemRow.author;
    explain = poemRow.explain;
    lines.clear();
    g_splitString(poemRow.content, {"|"}, lines);
    lineNum = static_cast<int>(lines.size());
}

int ShiCi::getLargestColNum() const {
    int largest = 0;
    for (const auto& line : lines) {
        int chars = static_cast<int>(line.size() / 3);
        if (chars > largest) largest = chars;
    }
    return largest;
}
