#include "game/modes/quiz/question.h"

#include "game/data/db_util.h"

void Question::parseTiMu(PassPara para, int k) {
    const auto& rows = DBUtil::m_questionTableData;
    const long index = static_cast<long>(para.passNum - 1) * 5 + k;
    if (index < 0 || static_cast<unsigned long>(index) >= rows.size()) return;
    const auto& row = rows[static_cast<std::size_t>(index)];
    question = row.question;
    option = row.option;
    answer = row.answer;
    review = row.review;
    t_no = row.t_no;
}
