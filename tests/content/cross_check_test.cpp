// The second corpus, the cross-check and the correction list on small fixtures.
#include <gtest/gtest.h>

#include "tests/content/content_test_support.h"
#include "tools/content/corrections.h"
#include "tools/content/cross_check.h"
#include "tools/content/json_reader.h"
#include "tools/content/second_corpus.h"
#include "tools/content/text_util.h"

namespace {

using namespace content_test;
using content::Correction;
using content::Disagreement;
using content::Poem;
using content::SourcePoem;

// Builds a first-corpus poem as if just read: the shown and the source names start equal, and only
// corrections make them differ. The text is split into clauses by the real splitter, so its marks
// matter.
Poem poem(const std::string& title, const std::string& author, const std::string& text) {
    Poem p;
    p.source = "tang300";
    p.title = p.sourceTitle = title;
    p.author = p.sourceAuthor = author;
    p.dynasty = "唐";
    p.clauses = content::splitClauses(text);
    p.boardable = content::boardable(p.clauses);
    return p;
}

SourcePoem source(const std::string& title, const std::string& author,
                  std::vector<std::string> lines) {
    SourcePoem s;
    s.collection = "唐诗三百首";
    s.title = title;
    s.author = author;
    s.lines = std::move(lines);
    return s;
}

// A second corpus of four poems, already in simplified characters.
content::SecondCorpus fixture() {
    // The entries differ from the tests' poems on purpose: another way of numbering a group (塞下曲四首
    // 四 for 塞下曲・其四), the older form 劒 for 剑, and other readings such as 看月光 for 明月光.
    content::SecondCorpus c;
    c.poems = {
        source("登幽州台歌", "陈子昂",
               {"前不见古人，后不见来者。", "念天地之悠悠，独怆然而涕下。"}),
        source("静夜思", "李白", {"床前看月光，疑是地上霜。", "举头望山月，低头思故乡。"}),
        source("塞下曲四首 四", "卢纶", {"野幕蔽琼筵，羌戎贺劳旋。", "醉和金甲舞，雷鼓动山川。"}),
        source("寒食", "韩翃",
               {"春城无处不飞花，寒食东风御柳斜。", "日暮汉宫传蜡烛，轻烟散入五侯家。"}),
        source("观公孙大娘弟子舞劒器行", "杜甫", {"昔有佳人公孙氏，一舞劒器动四方。"}),
    };
    return c;
}

// Runs the cross-check and returns only the disagreements. It also expects one match entry for
// each poem, including a poem the second corpus lacks. The default table makes 劒 and 剑 count as
// the same character.
std::vector<Disagreement> check(const std::vector<Poem>& poems, const content::SecondCorpus& second,
                                const content::VariantTable& variants = {{"劒", "剑"}}) {
    std::vector<const Poem*> list;
    for (const Poem& p : poems) list.push_back(&p);
    content::CrossCheck c = content::crossCheck(list, second, variants);
    EXPECT_EQ(c.matches.size(), poems.size());
    return c.disagreements;
}

// Joins the rows into one string, so that a single comparison covers their text, number and order.
std::string lines(const std::vector<Disagreement>& found) {
    std::string out;
    for (const Disagreement& d : found) out += d.listLine() + "\n";
    return out;
}

// Each poem tries one outcome. A changed character is reported with its neighbours (而泪下 against
// 而涕下), a changed mark with its whole clause, and a misspelt poet as an author row, so the poem is
// still matched under the wrong name. The 劒 poem gives no row, and the unknown poem gives one
// unmatched row with dashes.
TEST(CrossCheck, FindsMisprintsMarksAndMisspeltPoetsAndNothingElse) {
    content::SecondCorpus second = fixture();
    std::vector<Poem> poems = {
        poem("登幽州台歌", "陈子昂", "前不见古人，后不见来者。念天地之悠悠，独怆然而泪下。"),
        poem("塞下曲・其四", "卢纶", "野幕蔽琼筵，羌戎贺劳旋。醉和金甲舞。雷鼓动山川。"),
        poem("寒食", "韩翎", "春城无处不飞花，寒食东风御柳斜。日暮汉宫传蜡烛，轻烟散入五侯家。"),
        poem("观公孙大娘弟子舞剑器行", "杜甫", "昔有佳人公孙氏，一舞剑器动四方。"),
        poem("无此诗", "某人", "天地玄黄宇宙洪荒，日月盈昃辰宿列张。"),
    };
    EXPECT_EQ(lines(check(poems, second)),
              "登幽州台歌/陈子昂\ttext\t而泪下\t而涕下\t?\n"
              "塞下曲・其四/卢纶\ttext\t醉和金甲舞。\t醉和金甲舞，\t?\n"
              "寒食/韩翎\tauthor\t韩翎\t韩翃\t?\n"
              "无此诗/某人\tunmatched\t-\t-\t?\n");
}

const char kList[] =
    "# a fixture list\n"
    "登幽州台歌/陈子昂\ttext\t独怆然而泪下\t独怆然而涕下\tmisprint\n"
    "*/韩翎\t\tauthor\t韩翎\t韩翃\tmisspelt poet\n"
    "夜思/李白\ttitle\t夜思\t静夜思\tbetter known title\n"
    "夜思/李白\tvariant\t前明月\t前看月\tthe familiar reading\n"
    "夜思/李白\tvariant\t望明月\t望山月\tthe familiar reading\n";

TEST(CorrectionList, FixesAreAppliedAndVariantsLetThrough) {
    content::SecondCorpus second = fixture();
    std::vector<Poem> poems = {
        poem("登幽州台歌", "陈子昂", "前不见古人，后不见来者。念天地之悠悠，独怆然而泪下。"),
        poem("寒食", "韩翎", "春城无处不飞花，寒食东风御柳斜。日暮汉宫传蜡烛，轻烟散入五侯家。"),
        poem("夜思", "李白", "床前明月光，疑是地上霜。举头望明月，低头思故乡。"),
    };
    std::vector<Correction> list = content::parseCorrections(kList, "list");
    ASSERT_EQ(list.size(), 5u);
    content::applyCorrections(poems, list, "list");
    EXPECT_EQ(poems[0].clauses.back(), "独怆然而涕下。");
    EXPECT_EQ(poems[1].author, "韩翃");
    EXPECT_EQ(poems[1].sourceAuthor, "韩翎");  // the list still names the poem as it was read
    EXPECT_EQ(poems[2].title, "静夜思");
    // The check must follow the corrections: the mended 涕 and 韩翃 now agree with the second corpus
    // and give no rows.
    std::vector<Disagreement> found = check(poems, second);
    // The two readings of 静夜思 remain disagreements, each settled by its variant line.
    EXPECT_EQ(found.size(), 2u) << lines(found);
    // A text row is settled by a variant line with the same poem, FROM and TO. The lines name 夜思
    // although the poem is now called 静夜思, because the poem is known by its source title.
    EXPECT_TRUE(content::unsettled(found, list).empty()) << lines(content::unsettled(found, list));
    // Without the variant lines the same disagreements stop the build.
    list.pop_back();
    // Only the last line, for 望明月, was removed. 前明月 is still settled, so one row of the two stays
    // open.
    std::vector<Disagreement> open = content::unsettled(found, list);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].listLine(), "夜思/李白\ttext\t望明月\t望山月\t?");
}

// A variant line is stale when its poem was checked but the disagreement it settles did not come
// up.
TEST(CorrectionList, AKeptReadingThePoemNoLongerHasIsStale) {
    content::SecondCorpus second = fixture();
    std::vector<Poem> poems = {
        poem("夜思", "李白", "床前明月光，疑是地上霜。举头望明月，低头思故乡。")};
    // A reading mended since (望明月 is now the second corpus's 望山月), and a line of a poem
    // that is not checked, which stays for the day it is.
    std::string list = std::string(kList) +
                       "夜思/李白\ttext\t望明月\t望山月\tmended\n"
                       "蜀道难/李白\tvariant\t岁始与\t岁不与\tnot shipped\n";
    std::vector<Correction> corrections = content::parseCorrections(list, "list");
    // Index 2 renames the poem and index 5 is the added text fix that turns 望明月 into 望山月. That fix
    // removes the disagreement which the variant line at index 4 was there to settle, while 前明月
    // still disagrees and keeps index 3 in use.
    content::applyCorrections(poems, {corrections[2], corrections[5]}, "list");
    // The pointer is taken after the corrections are applied, because a split can add to poems and
    // move its elements.
    std::vector<const Poem*> checked = {&poems[0]};
    std::vector<Disagreement> found = check(poems, second);
    std::vector<const Correction*> stale = content::staleSettlements(found, corrections, checked);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0]->line, 6);  // 夜思/李白 variant 望明月 望山月
    // The pointers in stale lead into corrections, so they must not be used after this erase.
    corrections.erase(corrections.begin() + 4);
    EXPECT_TRUE(content::staleSettlements(found, corrections, checked).empty());
}

// In a split line FROM is the clause that opens the second poem, and TO holds both titles with |
// between them. The text fix listed before it applies as well, so the first half comes out with
// 旧池台 ending in a full stop.
TEST(CorrectionList, SplitsAPoemInTwo) {
    std::vector<Poem> poems = {
        poem("沈园", "陆游",
             "城上斜阳画角哀，沈园非复旧池台，伤心桥下春波绿，曾是惊鸿照影来。"
             "梦断香消四十年，沈园柳老不吹绵。此身行作稽山土，犹吊遗踪一泫然。")};
    content::applyCorrections(
        poems,
        content::parseCorrections("沈园/陆游\ttext\t旧池台，\t旧池台。\tmark\n"
                                  "沈园/陆游\tsplit\t梦断香消四十年\t沈园・其一|沈园・其二\ttwo\n",
                                  "list"),
        "list");
    ASSERT_EQ(poems.size(), 2u);
    EXPECT_EQ(poems[0].title, "沈园・其一");
    EXPECT_EQ(poems[0].clauses, (std::vector<std::string>{"城上斜阳画角哀，", "沈园非复旧池台。",
                                                          "伤心桥下春波绿，", "曾是惊鸿照影来。"}));
    EXPECT_EQ(poems[1].title, "沈园・其二");
    EXPECT_EQ(poems[1].clauses.front(), "梦断香消四十年，");
    // The source title outlives the split, so the second half can still be traced to the poem as
    // it was read.
    EXPECT_EQ(poems[1].sourceTitle, "沈园");
    EXPECT_EQ(poems[1].order, 1);
}

TEST(CorrectionList, StaleAndMalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a/b\ttext\tx\n", "list: line 1: wants WHERE FIELD FROM TO WHY"},
        {"# c\nab\ttext\tx\ty\tz\n", "list: line 2: WHERE is title/author"},
        {"a/b\tcolour\tx\ty\tz\n", "list: line 1: unknown field \"colour\""},
        {"a/b\tsplit\tx\ty\tz\n", "list: line 1: a split names the two titles"},
        {"a/b\ttext\tx\tx\tz\n", "list: line 1: FROM and TO are the same"},
    };
    for (const Case& c : cases) {
        try {
            content::parseCorrections(c.text, "list");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const content::ContentError& e) {
            // rfind with position 0 tests for a prefix, so a message may go on after the expected
            // words.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    std::vector<Poem> poems = {poem("春晓", "孟浩然", "春眠不觉晓，处处闻啼鸟。")};
    try {
        // The line itself is well formed, so parsing passes. Applying it fails because 夜来 does not
        // occur in the poem: a fix without effect is an error and is not skipped.
        content::applyCorrections(
            poems, content::parseCorrections("\n春晓/孟浩然\ttext\t夜来\t夜半\tx\n", "list"),
            "list");
        ADD_FAILURE() << "a fix that changes nothing passed";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "list: line 2: the text fix of 春晓/孟浩然 finds nothing to change");
    }
}

TEST(SecondCorpus, ReadsTheFolderAndKeepsOnlyTheNamedPoets) {
    ScratchDir dir("second");
    // Placeholders go in first, so that the files with real content written next are not replaced
    // by an empty list.
    for (const std::string& f : content::secondCorpusLandmarks()) writeFile(dir.path() / f, "[]");
    writeFile(dir.path() / "package.json", R"({"name": "chinese-poetry", "version": "2.0.1"})");
    writeFile(dir.path() / "dist/quantangshi/poet.tang.0.json",
              R"([{"author": "孟浩然", "title": "春曉", "paragraphs": ["春眠不覺曉，處處聞啼鳥。"]},
                  {"author": "\u674e\u767d", "title": "靜夜思", "paragraphs": ["床前看月光"]},
                  {"author": "無名氏", "title": "雜詩", "paragraphs": ["一"]}])");
    writeFile(dir.path() / "dist/quantangshi/authors.tang.json",
              R"([{"name": "孟浩然", "desc": "孟浩然，襄陽人。", "id": "x"}])");
    content::Converter simplify("t2s.json");
    // The poets are asked for in simplified characters while the files are traditional. 無名氏 is not
    // among them, so that poem is dropped and two remain.
    content::SecondCorpus c =
        content::readSecondCorpus(dir.path().string(), {"孟浩然", "李白"}, simplify, 2);
    ASSERT_EQ(c.poems.size(), 2u);
    EXPECT_EQ(c.poems[0].collection, "全唐诗");
    EXPECT_EQ(c.poems[0].title, "春晓");
    EXPECT_EQ(c.poems[0].lines, (std::vector<std::string>{"春眠不觉晓，处处闻啼鸟。"}));
    // The lines as read are kept beside the simplified ones.
    EXPECT_EQ(c.poems[0].traditionalLines, (std::vector<std::string>{"春眠不覺曉，處處聞啼鳥。"}));
    EXPECT_EQ(c.poems[1].author, "李白");  // escaped names are read too
    ASSERT_EQ(c.tangPoets.count("孟浩然"), 1u);
    // The biography, too, keeps its traditional characters.
    EXPECT_EQ(c.tangPoets.at("孟浩然")[0].text, "孟浩然，襄陽人。");

    writeFile(dir.path() / "package.json", R"({"name": "chinese-poetry", "version": "1.0"})");
    EXPECT_THROW(content::readSecondCorpus(dir.path().string(), {}, simplify, 1),
                 content::ContentError);
    // package.json still has the wrong version here, yet the error expected below names the
    // removed file: a missing file is reported ahead of a wrong version.
    std::filesystem::remove(dir.path() / "dist/shuimotangshi/shuimotangshi.json");
    try {
        content::readSecondCorpus(dir.path().string(), {}, simplify, 1);
        ADD_FAILURE() << "no error";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(e.file(), (dir.path() / "dist/shuimotangshi/shuimotangshi.json").string());
        EXPECT_NE(std::string(e.what()).find("scripts/install-deps fetches it"), std::string::npos);
    }
}

TEST(SecondCorpus, BiographyDatesAndTheJsonReader) {
    // Chinese digits are read one by one, with ○ as zero, so 九五四 gives 954 and 一○○一 gives 1001. A
    // biography without dates gives an empty string.
    EXPECT_EQ(content::datesOfBiography("王禹偁（九五四～一○○一），字元之"), "954—1001");
    EXPECT_EQ(content::datesOfBiography("李白，字太白"), "");
    content::json::Value v =
        content::json::parse(R"({"a": [1, true, null, "x\"\n\u4e00"], "b": {}})", "f");
    ASSERT_EQ(v.find("a")->items.size(), 4u);
    EXPECT_EQ(v.find("a")->items[3].text, "x\"\n一");
    // strings keeps only the text items of the array; the number, true and null are passed over.
    EXPECT_EQ(v.strings("a"), (std::vector<std::string>{"x\"\n一"}));
    try {
        content::json::parse("[\n1,\n}", "f.json");
        ADD_FAILURE() << "no error";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "f.json: line 3: unexpected '}'");
    }
    // The two escapes make one character: 0xD83D - 0xD800 = 0x3D and 0xDE00 - 0xDC00 = 0x200, so
    // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    EXPECT_EQ(content::json::parse(R"("\uD83D\uDE00")", "f").text, "\U0001F600");
    // The brackets inside the first item's string must not be taken for structure when the array
    // is cut into items. The items are string views, so text has to outlive them.
    std::string text = R"([{"author": "甲", "t": "[}"}, {"author": "乙\"丙"}])";
    std::vector<std::string_view> items = content::json::arrayItems(text, "f");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(content::json::plainMember(items[0], "author"), "甲");
    EXPECT_EQ(content::json::plainMember(items[1], "author"), "");  // escaped: parse it instead
}

// Half of a surrogate pair has no character of its own: it is the author's fault, named with
// its line, and never bytes that are not UTF-8 in a poem.
TEST(SecondCorpus, TheJsonReaderRefusesHalfASurrogatePair) {
    const std::string first = "\\uD800 is the first half of a surrogate pair without its second";
    const std::string second = "\\uDC00 is the second half of a surrogate pair without its first";
    const struct {
        std::string json, message;
    } cases[] = {
        {R"(["\uD800"])", first},
        {R"(["\uD800x"])", first},
        {R"(["\uD800\n"])", first},
        {R"(["\uD800\u0041"])", first},
        {R"(["\uD800\uD800"])", first},
        {R"(["\uDC00"])", second},
        {R"(["\uDC00\uD800"])", second},
        {R"(["a", "\udbff\u00e9"])",
         "\\uDBFF is the first half of a surrogate pair without its second"},
    };
    for (const auto& c : cases) {
        try {
            content::json::parse("[1,\n" + c.json + "]", "f.json");
            ADD_FAILURE() << c.json << ": no error";
        } catch (const content::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), "f.json: line 2: " + c.message) << c.json;
        }
    }
}

}  // namespace
