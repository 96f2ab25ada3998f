// Reading the corpus and choosing the poems and passes.
#include <gtest/gtest.h>

#include <set>

#include "tests/content/content_test_support.h"
#include "tools/content/catalog.h"
#include "tools/content/corpus.h"
#include "tools/content/corrections.h"
#include "tools/content/source_notes.h"
#include "tools/content/text_util.h"

namespace {

using namespace content_test;
using content::Poem;

const char kTang[] =
    "\x1b[32m《感遇・其一》\x1b[m\n"
    "\x1b[33m作者：张九龄\x1b[m\n"
    "兰叶春葳蕤，桂华秋皎洁。\n"
    "欣欣此生意，自尔为佳节。\n"
    "%\n"
    "\x1b[32m《在狱咏蝉・并序》\x1b[m\n"
    "\x1b[33m作者：骆宾王\x1b[m\n"
    "余禁所禁垣西，是法厅事也，有古槐数株焉。\n"
    "  \n"
    "西陆蝉声唱，南冠客思深。\n"
    "%\n";
const char kSong[] =
    "\x1b[32m题目:《春居杂兴》二首\x1b[m\n"
    "\x1b[33m作者:王禹偁（９５４－１００１）\x1b[m\n"
    "\n"
    "            其一\n"
    "\n"
    "两株桃杏映篱斜，妆点商山副使家，\n"
    "\n"
    "            其二\n"
    "\n"
    "春云如兽复如禽：日照风吹浅又深；\n"
    "%    \n"
    "\x1b[32m题目:《自责》\x1b[m\n"
    "\x1b[33m作者:朱淑真《宋诗纪事》：“号幽栖居士。”\x1b[m\n"
    "女子弄文诚可罪，那堪咏月更吟风！\n";

std::vector<Poem> readFixture(const ScratchDir& dir, int copies) {
    std::string tang, song;
    for (int i = 0; i < copies; ++i) {
        tang += kTang;
        song += kSong;
        song += "%\n";
    }
    writeFile(dir.path() / "tang300", tang);
    writeFile(dir.path() / "song100", song);
    return content::readCorpus(dir.path().string());
}

TEST(Corpus, ReadsTitlesAuthorsDatesGroupsAndPrefaces) {
    ScratchDir dir("corpus");
    std::vector<Poem> poems = readFixture(dir, 30);
    ASSERT_EQ(poems.size(), 150u);
    const Poem& first = poems[0];
    EXPECT_EQ(first.title, "感遇・其一");
    EXPECT_EQ(first.author, "张九龄");
    EXPECT_EQ(first.dynasty, "唐");
    EXPECT_EQ(first.clauses, (std::vector<std::string>{"兰叶春葳蕤，", "桂华秋皎洁。",
                                                       "欣欣此生意，", "自尔为佳节。"}));
    EXPECT_TRUE(first.boardable);
    // The preface is not part of the poem; the title loses its note.
    EXPECT_EQ(poems[1].title, "在狱咏蝉");
    EXPECT_EQ(poems[1].clauses, (std::vector<std::string>{"西陆蝉声唱，", "南冠客思深。"}));
    // A group of two poems becomes two poems; marks map onto the four allowed ones.
    const Poem& a = poems[60];
    const Poem& b = poems[61];
    EXPECT_EQ(a.title, "春居杂兴・其一");
    EXPECT_EQ(b.title, "春居杂兴・其二");
    EXPECT_EQ(a.lifeDates, "954—1001");
    EXPECT_EQ(a.dynasty, "宋");
    EXPECT_EQ(b.clauses, (std::vector<std::string>{"春云如兽复如禽，", "日照风吹浅又深。"}));
    // A note in place of the dates is kept as the corpus gives it.
    EXPECT_EQ(poems[62].author, "朱淑真");
    EXPECT_EQ(poems[62].authorNote, "《宋诗纪事》：“号幽栖居士。”");
    EXPECT_EQ(poems[62].clauses.back(), "那堪咏月更吟风！");
}

TEST(Corpus, SplitsClausesAndDropsQuotes) {
    EXPECT_EQ(content::splitClauses("曰：“余公孙大娘弟子也。”"),
              (std::vector<std::string>{"曰，", "余公孙大娘弟子也。"}));
    EXPECT_EQ(content::splitClauses("噫吁嚱，危乎高哉"),
              (std::vector<std::string>{"噫吁嚱，", "危乎高哉。"}));
    EXPECT_EQ(content::poemText({"白日依山尽，", "黄河入海流。", "欲穷千里目，", "更上一层楼。"}),
              "白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。");
}

TEST(Corpus, MissingOrMalformedFilesNameTheFile) {
    ScratchDir dir("badcorpus");
    try {
        content::readCorpus(dir.path().string());
        FAIL() << "no error";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(e.file(), (dir.path() / "tang300").string());
    }
    writeFile(dir.path() / "tang300", std::string(kTang) + "《无作者》\n一句。\n");
    writeFile(dir.path() / "song100", kSong);
    try {
        content::readCorpus(dir.path().string());
        FAIL() << "no error";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir.path() / "tang300").string() + ": line 12: no author in \"一句。\"");
    }
}

class RealCatalog : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string src = std::string(POEMGRID_SOURCE_DIR) + "/tools/content/";
        std::vector<Poem> poems = content::readCorpus("/usr/share/games/fortunes");
        content::applyCorrections(poems, content::readCorrections(src + "corrections.txt"),
                                  "corrections.txt");
        catalog_ = new content::Catalog(
            content::buildCatalog(std::move(poems), src + "famous.txt", src + "long_poems.txt"));
    }
    static void TearDownTestSuite() { delete catalog_; }
    static content::Catalog* catalog_;
};
content::Catalog* RealCatalog::catalog_ = nullptr;

TEST_F(RealCatalog, GradesHoldPlayableBoardsInSizeOrderAndLongPoemsWhole) {
    const content::Catalog& c = *catalog_;
    int last = 0;
    std::set<std::string> joined;
    for (size_t g = 0; g < 4; ++g) {
        ASSERT_EQ(c.grades[g].size(), static_cast<size_t>(content::kGradeSizes[g]));
        const std::vector<content::Board>& grade = c.grades[g];
        for (size_t i = 0; i < grade.size();) {
            const content::Board& b = grade[i];
            // A long poem's parts follow each other in order and hold every line once.
            size_t end = i + 1;
            int largest = b.cells();
            if (b.part) {
                EXPECT_EQ(b.part, 1) << b.title;
                size_t next = 0;
                for (end = i; end < grade.size() && grade[end].poem == b.poem; ++end) {
                    EXPECT_EQ(grade[end].part, static_cast<int>(end - i) + 1) << grade[end].title;
                    EXPECT_EQ(static_cast<size_t>(grade[end].firstClause), next);
                    next += grade[end].clauses.size();
                    largest = std::max(largest, grade[end].cells());
                }
                EXPECT_EQ(next, b.poem->clauses.size()) << b.title;
                EXPECT_EQ(static_cast<int>(end - i), b.partCount) << b.title;
            }
            EXPECT_GE(largest, last) << b.title;
            last = largest;
            for (size_t k = i; k < end; ++k) {
                EXPECT_LE(grade[k].rows(), 8) << grade[k].title;
                EXPECT_LE(grade[k].cols(), 9) << grade[k].title;
                if (g > 0) {
                    EXPECT_TRUE(joined.insert(grade[k].title).second) << "repeated " << b.title;
                }
            }
            i = end;
        }
    }
    EXPECT_EQ(c.grades[0].front().title, "静夜思");  // the best known poem comes first
    EXPECT_EQ(c.wholePoems + c.partBoards, 375);
}

TEST_F(RealCatalog, QuizFillinAndRiddlesAreComplete) {
    const content::Catalog& c = *catalog_;
    ASSERT_EQ(c.quiz.size(), 400u);
    int answers[4] = {};
    std::set<std::string> questions;
    for (const content::QuizRow& q : c.quiz) {
        ASSERT_EQ(q.options.size(), 3u);
        answers[q.answer]++;
        EXPECT_TRUE(questions.insert(q.question).second) << q.question;
        EXPECT_EQ(std::set<std::string>(q.options.begin(), q.options.end()).size(), 3u);
    }
    EXPECT_EQ(answers[1] + answers[2] + answers[3], 400);
    EXPECT_LE(std::max({answers[1], answers[2], answers[3]}) -
                  std::min({answers[1], answers[2], answers[3]}),
              1);
    ASSERT_EQ(c.fillin.size(), 100u);
    EXPECT_EQ(content::utf8Length(c.fillin.front().answer), 5u);
    EXPECT_EQ(content::utf8Length(c.fillin.back().answer), 7u);
    for (const content::FillinRow& f : c.fillin) {
        EXPECT_EQ(f.options.size(), content::utf8Length(f.answer) == 5 ? 9u : 12u);
        EXPECT_TRUE(f.explain.rfind("上句：", 0) == 0 || f.explain.rfind("下句：", 0) == 0)
            << f.explain;
    }
    // The answers are spread over the lines, not always a poem's second.
    int notSecond = 0;
    for (const content::FillinRow& f : c.fillin)
        notSecond += content::withoutMark(f.board->clauses[1]) != f.answer;
    EXPECT_GT(notSecond, 50);
    // No poet option of the quiz is a name for nobody known.
    for (const content::QuizRow& q : c.quiz)
        for (const std::string& o : q.options) {
            EXPECT_NE(o, "无名氏") << q.question;
            EXPECT_NE(o, "西鄙人") << q.question;
        }
    ASSERT_EQ(c.riddles.size(), 162u);
    EXPECT_EQ(c.riddles[0].answer, "杜甫");  // the poet with the most poems comes first
    for (const content::Riddle& r : c.riddles) {
        EXPECT_LE(content::utf8Length(r.answer), 8u) << r.answer;
        for (const std::string& clue : r.clues) EXPECT_FALSE(clue.empty()) << r.answer;
    }
    EXPECT_GT(content::utf8Length(c.confuseChars), 33u);
}

TEST_F(RealCatalog, NotesSayWhatTheSourcesGiveUnderTrueHeadings) {
    content::Catalog& c = *catalog_;
    const content::Board& b = c.grades[0][1];
    ASSERT_EQ(b.title, "登鹳雀楼");
    // Without the second corpus: only the facts of the first.
    content::PoemNotes bare = content::notesFor(b, c);
    EXPECT_EQ(bare.explain, "《登鹳雀楼》，唐代王之涣作，五言，四句。");
    EXPECT_EQ(bare.explainMore, "五言，四句。选自《唐诗三百首》。");
    EXPECT_EQ(bare.review, "王之涣，唐代诗人。");
    // With its form tag, a prologue and a biography.
    c.facts[b.poem] = {"五言绝句", "诗写登楼远望。白日依山而尽。", true};
    c.biographies["王之涣"] = "王之涣，并州人。";
    content::PoemNotes full = content::notesFor(b, c);
    EXPECT_EQ(full.explain, "诗写登楼远望。白日依山而尽。");
    EXPECT_EQ(full.explainMore, "五言绝句。选自《唐诗三百首》。\n诗写登楼远望。白日依山而尽。");
    EXPECT_EQ(full.review, "王之涣，并州人。");
    c.facts.clear();
    c.biographies.clear();
    // A part says which lines of the whole it holds.
    bool found = false;
    for (const content::Board& part : c.grades[3]) {
        if (part.title != "长恨歌（二）") continue;
        found = true;
        EXPECT_EQ(content::notesFor(part, c).explain,
                  "《长恨歌》全诗一百二十句，分作十五段；此为第二段，第九至十六句，首句是“春寒赐浴"
                  "华清池”。唐代白居易作。");
    }
    EXPECT_TRUE(found);
    // Nobody is called a Tang poet who is no known person.
    content::Poem nameless;
    nameless.author = "西鄙人";
    nameless.dynasty = "唐";
    EXPECT_EQ(content::aboutPoet(nameless, c).find("唐代诗人"), std::string::npos);
}

TEST(SourceNotes, BiographiesKeepThePoetAndDropTheEditors) {
    EXPECT_EQ(content::shortBiography("王之涣，并州人。天宝间，名动一时。诗六首。", 150),
              "王之涣，并州人。天宝间，名动一时。");
    EXPECT_EQ(content::shortBiography(
                  "林逋（九六八～一○二八），字君复（《宋史》卷四五七有传）。林逋诗，以明本为底本。"
                  "帝曰：“朕未[尝]常弃卿。”贾岛，字阆仙。",
                  150),
              "林逋（九六八～一○二八），字君复。帝曰：“朕未尝弃卿。”贾岛，字阆仙。");
    // A repeat of the biography from the name on ends it, with or without the comma after the
    // name; a first sentence too long is cut at a comma, never inside a quotation.
    for (const char* doubled :
         {"张泌，字子澄。仕南唐。张泌，字子澄。仕南唐。", "张泌，字子澄。仕南唐。张泌字子澄。"})
        EXPECT_EQ(content::shortBiography(doubled, 150), "张泌，字子澄。仕南唐。") << doubled;
    EXPECT_EQ(content::shortBiography("张继，字懿孙，襄州人，高仲武谓其“累代词伯，秀发当时”。", 12),
              "张继，字懿孙，襄州人。");
    // A quotation that ends with its sentence keeps its closing mark when what follows is left
    // out (here for a two-byte mark the screens cannot show).
    EXPECT_EQ(content::shortBiography("朱淑真，女诗人。载籍记为“自号幽楼居士，不得志殁。”幽楼"
                                      "居士之说，见《池北偶谈·璇玑图记》。",
                                      150),
              "朱淑真，女诗人。载籍记为“自号幽楼居士，不得志殁。”");
    EXPECT_EQ(content::openingSentences("　　此诗写别离。嫁得瞿塘贾，朝朝误妾期。", 8),
              "此诗写别离。");
}

}  // namespace
