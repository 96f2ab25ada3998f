// The traditional copy: our phrase table before OpenCC, the source's own characters, and the
// list of what neither settled. The simplified biographies: our table before OpenCC's t2s.
#include <gtest/gtest.h>

#include <functional>

#include "tests/content/content_test_support.h"
#include "tools/content/text_util.h"
#include "tools/content/traditional.h"

namespace {

class TraditionalCopy : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        toTraditional_ = new content::Converter("s2t.json");
        toSimplified_ = new content::Converter("t2s.json");
    }
    static void TearDownTestSuite() {
        delete toTraditional_;
        delete toSimplified_;
    }
    content::Traditional copy() const {
        return content::Traditional(*toTraditional_, *toSimplified_,
                                    content::readPhraseTable(std::string(POEMGRID_SOURCE_DIR) +
                                                             "/tools/content/traditional.txt"));
    }
    static content::Converter* toTraditional_;
    static content::Converter* toSimplified_;
};
content::Converter* TraditionalCopy::toTraditional_ = nullptr;
content::Converter* TraditionalCopy::toSimplified_ = nullptr;

TEST_F(TraditionalCopy, ThePhraseTableMendsOpenCCsOneToManyFaults) {
    content::Traditional t = copy();
    struct Case {
        const char* simplified;
        const char* traditional;  // what OpenCC alone gets wrong is in the comment
    };
    const Case cases[] = {
        {"征人怨", "征人怨"},                  // 徵人怨
        {"长干行", "長干行"},                  // 長幹行
        {"夜来相思泪不干", "夜來相思淚不乾"},  // 淚不幹
        {"远听残钟", "遠聽殘鐘"},              // 殘鍾: a bell is 鐘
        {"钟山只隔数重山", "鍾山只隔數重山"},  // 鐘山: the mountain is 鍾山
        {"余亦辞家西入秦", "余亦辭家西入秦"},  // 餘亦: 余 is "I"
        {"八骏日行三万里", "八駿日行三萬里"},  // 三萬裏
        {"云屏", "雲屏"},                      // a screen of clouds
        {"自云良家子", "自云良家子"},          // 自雲: 云 "to say"
        {"南斗", "南斗"},                      // 南鬥
        {"寒食禁烟", "寒食禁煙"},              // 禁菸
        {"俯咸京", "俯咸京"},                  // 俯鹹京
        {"含情欲说宫中事", "含情欲說宮中事"},  // 含情慾說
        {"妾发初覆额", "妾髮初覆額"},          // 妾發
        {"九月登望仙台", "九月登望仙臺"},      // 望仙台: OpenCC reads 仙台 as the city
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.text(c.simplified), c.traditional) << c.simplified;
        EXPECT_EQ(t.line(c.simplified, "test"), c.traditional) << c.simplified;
    }
    for (const std::string& u : t.unsettled()) ADD_FAILURE() << "unsettled: " << u;
}

TEST_F(TraditionalCopy, TheSourceSettlesALineAndWhatNothingSettlesIsListed) {
    content::Traditional t = copy();
    // 造化钟神秀: the source writes 鍾 (to gather), where OpenCC alone writes 鐘 (a bell).
    std::u32string source = U"造化鍾神秀";
    EXPECT_EQ(t.line("造化钟神秀，", "望岳", &source), "造化鍾神秀，");
    // A source character that is no form of ours is not taken: OpenCC's own 鍾 stands, and
    // since nothing settled it, it is listed.
    std::u32string wrong = U"造化種神秀";
    EXPECT_EQ(t.line("造化钟神秀，", "望岳", &wrong), "造化鍾神秀，");
    // The same line met again without its mark, as a quiz option, is written the same way.
    t.learn("造化钟神秀，", source);
    EXPECT_EQ(t.line("造化钟神秀", "question 1"), "造化鍾神秀");
    // Listed once, however often it is met.
    ASSERT_EQ(t.unsettled().size(), 1u);
    EXPECT_EQ(t.unsettled()[0], "望岳: 钟 in 造化钟神秀，");
    t.line("造化钟神秀，", "望岳", &wrong);
    EXPECT_EQ(t.unsettled().size(), 1u);
}

TEST_F(TraditionalCopy, ProseTakesTheFormsOfTheTraditionalTextItWasMadeFrom) {
    struct Case {
        const char* simplified;
        const char* traditional;  // OpenCC alone: in the comment
    };
    const Case cases[] = {
        {"后读之，矍然叹曰", "后讀之，矍然嘆曰"},  // 後讀之: 后 is the empress
        {"岭南一云鄱阳，一云剑浦人。", "嶺南一云鄱陽，一云劍浦人。"},      // 一雲: "one says"
        {"刘瞻镇北门，辟为从事", "劉瞻鎮北門，辟爲從事"},                  // 闢: 辟 "to appoint"
        {"兄之咸、之贲皆有文名", "兄之咸、之賁皆有文名"},                  // 之鹹: a name
        {"弱冠知名，初征，令与杨炯分直", "弱冠知名，初徵，令與楊炯分直"},  // 初征: summoned
    };
    const std::string source =
        "劉瞻鎮北門，辟爲從事。王之渙，兄之咸、之賁皆有文名。陳陶，嶺南一云鄱陽，一云劍浦人。"
        "楊炯，弱冠知名，初徵，令與楊炯分直。后讀之，矍然歎曰";
    content::Traditional alone = copy(), learnt = copy();
    learnt.learnProse(toSimplified_->sameLength(source), source);
    for (const Case& c : cases) {
        EXPECT_NE(alone.text(c.simplified), c.traditional) << c.simplified;
        EXPECT_EQ(learnt.text(c.simplified), c.traditional) << c.simplified;
    }
    // Only a traditional form of our character is taken: a passage whose character there is
    // another (an editors' change, a misaligned text) leaves OpenCC's.
    content::Traditional other = copy();
    other.learnProse("岭南一云鄱阳", "嶺南一運鄱陽");
    EXPECT_EQ(other.text("岭南一云鄱阳"), alone.text("岭南一云鄱阳"));
    // Text that no passage holds is OpenCC's.
    EXPECT_EQ(learnt.text("天下一云"), alone.text("天下一云"));
}

TEST_F(TraditionalCopy, ProseQuotingALineWritesItAsTheBoardDoes) {
    content::Traditional t = copy();
    std::u32string source = U"天靜無風聲更乾";
    t.learn("天静无风声更干。", source);
    std::string board = t.line("天静无风声更干。", "夜泊");
    ASSERT_EQ(board, "天靜無風聲更乾。");
    // In a quiz explanation, with its mark or without it (a question quotes a line bare).
    EXPECT_EQ(t.text("出自《夜泊》：“天静无风声更干。”"), "出自《夜泊》：“天靜無風聲更乾。”");
    EXPECT_EQ(t.text("“天静无风声更干”的上一句是？"), "“天靜無風聲更乾”的上一句是？");
    // OpenCC alone reads 更幹 there.
    EXPECT_EQ(copy().text("“天静无风声更干”"), "“天靜無風聲更幹”");
    EXPECT_TRUE(t.unsettled().empty());
}

TEST_F(TraditionalCopy, TheSimplifiedTableMendsWhatOpenCCGetsWrong) {
    content::PhraseTable table(content::readSimplifiedTable(std::string(POEMGRID_SOURCE_DIR) +
                                                            "/tools/content/simplified.txt"));
    ASSERT_FALSE(table.phrases().empty());
    // Every line is needed, and its wrong form is the one OpenCC writes, which the validator
    // looks for.
    for (const content::Phrase& p : table.phrases()) {
        EXPECT_EQ(toSimplified_->text("。" + p.from + "中"), "。" + p.wrong + "中") << p.from;
        EXPECT_EQ(table.convert("。" + p.from + "中", *toSimplified_), "。" + p.to + "中")
            << p.from;
    }
    // A biography: the eras keep 乾, the rest is OpenCC's.
    EXPECT_EQ(table.convert("鄭畋，字台文。乾符中，以兵部侍郎。乾寧元年第進士。移乾德令。",
                            *toSimplified_),
              "郑畋，字台文。乾符中，以兵部侍郎。乾宁元年第进士。移乾德令。");
}

TEST_F(TraditionalCopy, PhraseTableLinesAreChecked) {
    content_test::ScratchDir dir("phrases");
    content_test::writeFile(dir.path() / "t.txt", "# c\n征人\t徵人們\tlonger\n");
    content_test::writeFile(dir.path() / "s.txt", "乾符\t乾符\t乾符\tthe wrong form is ours\n");
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { content::readPhraseTable((dir.path() / "t.txt").string()); },
         "line 2: wants SIMPLIFIED TRADITIONAL WHY"},
        {[&] { content::readSimplifiedTable((dir.path() / "s.txt").string()); },
         "line 1: wants TRADITIONAL SIMPLIFIED WRONG WHY"},
    };
    for (const auto& [read, message] : cases) {
        try {
            read();
            ADD_FAILURE() << "no error for " << message;
        } catch (const content::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
