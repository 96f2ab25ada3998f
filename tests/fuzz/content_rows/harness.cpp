// The content rows as the game reads them: out of a content database that may be damaged in
// any way (an input starting with "D"), or handed to the row reader directly as rows of any
// texts, NULLs and lengths (any other input), then parsed by the poem puzzle and the quiz the
// way they start a pass.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/app/string_split.h"
#include "game/data/db_util.h"
#include "game/modes/poem/shi_ci.h"
#include "game/modes/quiz/question.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

constexpr std::size_t kMostRows = 200;
constexpr std::size_t kMostColumns = 12;
// A column of just this byte stands for a NULL value.
constexpr std::string_view kNull = "\x01";
const char* const kTables[] = {"poem_tb", "poems_tb", "question_tb", "ggxs_tb", "other_tb"};

fuzz::ScratchDir& scratch() {
    static fuzz::ScratchDir dir;
    return dir;
}

void readDatabase(std::string_view bytes) {
    scratch().clear();
    scratch().write("content.db", bytes);
    if (DBUtil::initDB(scratch().file("content.db").c_str()) != SQLITE_OK) {
        FUZZ_CHECK(DBUtil::pDB == nullptr);
        return;
    }
    // Each query empties its list first; the poem list keeps the last grade read.
    for (int grade = 1; grade <= 4; ++grade) DBUtil::getPoemData(grade);
    DBUtil::getQuestionsData();
    DBUtil::getGgxsData();
    DBUtil::closeDB();
}

// Rows one a line, columns split at tabs, the first byte of a row choosing its table.
void readRows(std::string_view text) {
    DBUtil::m_poemTableData.clear();
    DBUtil::m_questionTableData.clear();
    DBUtil::m_ggxsTableData.clear();
    for (std::size_t n = 0; n < kMostRows && !text.empty(); ++n) {
        std::string_view row = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), row.size() + 1));
        if (row.empty()) continue;
        const char* table = kTables[static_cast<unsigned char>(row[0]) % std::size(kTables)];
        row.remove_prefix(1);
        std::vector<std::string> columns;
        while (columns.size() < kMostColumns) {
            const std::size_t tab = row.find('\t');
            columns.emplace_back(row.substr(0, tab));
            if (tab == std::string_view::npos) break;
            row.remove_prefix(tab + 1);
        }
        std::vector<char*> values;
        for (std::string& c : columns) values.push_back(c == kNull ? nullptr : c.data());
        FUZZ_CHECK(loadRecord(const_cast<char*>(table), static_cast<int>(values.size()),
                              values.data(), nullptr) == 0);
    }
}

// The board lines of a poem are its content cut at "|", nothing lost or made up.
void checkPoems() {
    const std::vector<PoemTableRow>& rows = DBUtil::m_poemTableData;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        ShiCi shici;
        shici.parseTiMu({1, static_cast<int>(i) + 1});
        if (i == rows.size()) {
            FUZZ_CHECK(shici.lines.empty() && shici.title.empty());
            continue;
        }
        const std::string& content = rows[i].content;
        FUZZ_CHECK(shici.title == rows[i].title && shici.author == rows[i].author);
        FUZZ_CHECK(shici.lineNum == static_cast<int>(shici.lines.size()));
        std::string joined;
        for (std::size_t l = 0; l < shici.lines.size(); ++l) {
            if (l > 0) joined += '|';
            joined += shici.lines[l];
        }
        if (!content.empty() && content.back() == '|') joined += '|';
        FUZZ_CHECK(joined == content);
        FUZZ_CHECK(shici.getLargestColNum() >= 0 &&
                   static_cast<std::size_t>(shici.getLargestColNum()) <= content.size() / 3);
    }
}

// A pass holds up to five questions; a question past the rows reads as empty.
void checkQuestions() {
    const std::vector<QuestionTableRow>& rows = DBUtil::m_questionTableData;
    const int passes = static_cast<int>(rows.size() / Question::kQuestionsPerPass) + 2;
    for (int pass = 0; pass <= passes; ++pass) {
        const int inPass = Question::questionsInPass(pass);
        FUZZ_CHECK(inPass >= 0 && inPass <= Question::kQuestionsPerPass);
        for (int k = -1; k <= Question::kQuestionsPerPass; ++k) {
            Question q;
            const bool found = q.parseTiMu({100, pass}, k);
            FUZZ_CHECK(found == (k >= 0 && k < inPass));
            if (!found) {
                FUZZ_CHECK(q.question.empty() && q.option.empty() && q.answer.empty());
                continue;
            }
            const QuestionTableRow& row =
                rows[static_cast<std::size_t>((pass - 1) * Question::kQuestionsPerPass + k)];
            FUZZ_CHECK(q.question == row.question && q.option == row.option &&
                       q.answer == row.answer);
            std::vector<std::string> options;
            const int count = g_splitString(q.option, {"|"}, options);
            FUZZ_CHECK(count == static_cast<int>(options.size()));
            FUZZ_CHECK(options.size() <= q.option.size() + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::bytes(data, size);
    if (!bytes.empty() && bytes[0] == 'D') {
        readDatabase(bytes.substr(1));
    } else {
        readRows(bytes.empty() ? bytes : bytes.substr(1));
    }
    checkPoems();
    checkQuestions();
    return 0;
}
