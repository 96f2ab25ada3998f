#include "game/modes/quiz/question.h"

#include "game/data/db_util.h"

namespace {

// The row index of question k of a pass, or -1 when the content holds no such row.
long rowOf(int passNum, int k) {
    if (passNum < 1 || k < 0 || k >= Question::kQuestionsPerPass) return -1;
    const long row = (static_cast<long>(passNum) - 1) * Question::kQuestionsPerPass + k;
    if (row >= static_cast<long>(DBUtil::m_questionTableData.size())) return -1;
    return row;
}

}  // namespace

bool Question::parseTiMu(PassPara para, int k) {
    const long row = rowOf(para.passNum, k);
    if (row < 0) {
        *this = Question{};
        return false;
    }
    const QuestionTableRow& r = DBUtil::m_questionTableData[static_cast<std::size_t>(row)];
    question = r.question;
    option = r.option;
    answer = r.answer;
    review = r.review;
    t_no = r.t_no;
    return true;
}

int Question::questionsInPass(int passNum) {
    int n = 0;
    while (n < kQuestionsPerPass && rowOf(passNum, n) >= 0) ++n;
    return n;
}
