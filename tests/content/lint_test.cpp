// The validator passes on the built assets folder and names each seeded fault.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>

#include "tests/content/content_test_support.h"

namespace {

using namespace content_test;

// Runs one or more statements on the database at `db`. A statement that matches no row still
// returns SQLITE_OK, so a seed that changes nothing shows up later, when the validator does not
// report it.
void sql(const fs::path& db, const std::string& statement) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it, and the handle is closed before the
    // assertion, because a failed ASSERT leaves the function at once.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Replaces the first place where `from` occurs, so `from` must be long enough to pick the right
// one, spaces and line breaks included. Text that is not found is a fatal failure, so a change in
// the content cannot turn a seed into a silent no-op.
void replaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readFile(file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    writeFile(file, text);
}

// Keeps the first part of a file: `parts` - 1 of `parts`.
void cutShort(const fs::path& file, int parts) {
    std::string bytes = readFile(file);
    // Guards against cutting a file that is empty or nearly so. With `parts` 10, a file of 1000
    // bytes keeps 900; with 2 it keeps 500. Multiplying before dividing loses less to rounding.
    ASSERT_GT(bytes.size(), 16u) << file;
    writeFile(file, bytes.substr(0, bytes.size() * static_cast<std::size_t>(parts - 1) /
                                        static_cast<std::size_t>(parts)));
}

TEST(ContentLint, BuiltAssetsAreClean) {
    ASSERT_TRUE(fs::is_directory(builtAssets())) << "build the content first";
    Outcome r = run(lintProgram() + " " + shellQuoted(builtAssets()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Checked besides the exit code, so a line with ": missing" fails the test even when the
    // program ends with 0.
    EXPECT_EQ(r.output.find(": missing"), std::string::npos) << r.output;
}

TEST(ContentLint, MissingFolderIsAProblem) {
    Outcome r = run(lintProgram() + " /nonexistent/poemgrid-assets");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("/nonexistent/poemgrid-assets: missing-file:"), std::string::npos)
        << r.output;
}

// One way to spoil the assets. `name` also becomes the scratch folder's name and the end of the
// test's name, so it must be unique and hold just letters, digits and underscores.
struct Fault {
    const char* name;
    // Gets the root of a private copy of the assets and damages it in place.
    std::function<void(const fs::path&)> seed;
    const char* expected;  // the start of the validator's line for it
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class SeededFault : public testing::TestWithParam<Fault> {};

// Copies the built assets, spoils the copy, runs the validator on it and looks for the expected
// line. Every fault starts from a full copy, so faults cannot add up and the built folder stays as
// it was.
TEST_P(SeededFault, IsReportedOnItsOwnLine) {
    const Fault& fault = GetParam();
    ScratchDir scratch(fault.name);
    fs::path copy = scratch.path() / "assets";
    fs::copy(builtAssets(), copy, fs::copy_options::recursive);
    fault.seed(copy);
    // An ASSERT inside a seed leaves only the helper that holds it. This stops the test too,
    // before the validator runs on a copy that was not spoilt as meant.
    if (HasFatalFailure()) return;
    Outcome r = run(lintProgram() + " " + shellQuoted(copy));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The added newline lets the first line of output match like the later ones, so `expected` is
    // found only at the start of a line. Further lines are allowed, as one fault may upset several
    // rules.
    EXPECT_NE(("\n" + r.output).find(std::string("\n") + fault.expected), std::string::npos)
        << "wanted a line starting " << fault.expected << "\n"
        << r.output;
}

// Each `expected` starts with the file's path inside the assets and the rule's name, and goes on
// just as far as the case needs to pin down.
const Fault kFaults[] = {
    {"truncated_png", [](const fs::path& a) { cutShort(a / "up1.png", 2); },
     "up1.png: picture-decode: "},
    {"truncated_jpeg", [](const fs::path& a) { cutShort(a / "clsrw/abg1.jpg", 2); },
     "clsrw/abg1.jpg: picture-decode: "},
    {"truncated_font", [](const fs::path& a) { cutShort(a / "fonts/wqy-microhei.ttc", 10); },
     "fonts/wqy-microhei.ttc: font-decode: "},
    {"truncated_sound", [](const fs::path& a) { cutShort(a / "btn_click.mp3", 3); },
     "btn_click.mp3: sound-decode: "},
    {"particle_flood",
     [](const fs::path& a) {
         replaceInFile(a / "taohua.plist", "<integer>40</integer>", "<integer>16777216</integer>");
     },
     "taohua.plist: particle-range: capacity 16777216"},
    {"bitmap_font_size",
     [](const fs::path& a) {
         // The lowest 32-bit int. The expected line repeats it, so the number must come through
         // reading unchanged.
         replaceInFile(a / "level/prim30.fnt", "size=30", "size=-2147483648");
     },
     "level/prim30.fnt: bmfont-range: size -2147483648"},
    {"glyph_outside_page",
     [](const fs::path& a) {
         // With x at the largest 32-bit int, adding any glyph width in int would overflow, so a
         // bounds check has to survive that sum. The space after `x=0` makes the match cover the
         // whole number.
         replaceInFile(a / "level/prim30.fnt", "char id=48 x=0 ", "char id=48 x=2147483647 ");
     },
     "level/prim30.fnt: bmfont-glyph-bounds: char 48"},
    {"frame_outside_sheet",
     [](const fs::path& a) {
         // The match runs from the frame's key down to its x, which ties the change to
         // ok_state.png. Only x differs: 860 becomes 2147483647, while h and w stay 84.
         replaceInFile(a / "res.plist",
                       "<key>ok_state.png</key>\n    <dict>\n      <key>h</key>\n      "
                       "<integer>84</integer>\n      <key>w</key>\n      <integer>84</integer>\n"
                       "      <key>x</key>\n      <integer>860</integer>",
                       "<key>ok_state.png</key>\n    <dict>\n      <key>h</key>\n      "
                       "<integer>84</integer>\n      <key>w</key>\n      <integer>84</integer>\n"
                       "      <key>x</key>\n      <integer>2147483647</integer>");
     },
     "res.plist: frame-bounds: ok_state.png"},
    {"four_byte_char",
     [](const fs::path& a) {
         // The four escaped bytes are one character in UTF-8, U+21D53. The second line still has
         // five characters, so its length gives no reason to report it.
         sql(a / "mesk",
             "UPDATE poem_tb SET content = '床前明月光，|疑是\xF0\xA1\xB5\x93上霜。' "
             "WHERE id = 1");
     },
     "mesk: poem-line-char: grade 1 pass 1"},
    {"foreign_mark",
     [](const fs::path& a) {
         // The seeded mark is the ； that ends the first line. A row of sckp_tb is reported as
         // grade 2, one of poem_tb as grade 1.
         sql(a / "tr/mesk_tr",
             "UPDATE sckp_tb SET content = '千山鸟飞绝；|万径人踪灭。' "
             "WHERE id = 1");
     },
     "tr/mesk_tr: poem-punctuation: grade 2 pass 1"},
    {"missing_key",
     [](const fs::path& a) {
         // Renaming the key leaves its value and the XML intact, so the file still parses and just
         // the lookup by name can notice.
         replaceInFile(a / "strData.xml", "<key>zd</key>", "<key>zd_gone</key>");
     },
     "strData.xml: missing-key: zd"},
    {"missing_riddle_key",
     [](const fs::path& a) {
         replaceInFile(a / "clsrw/dicData_tr.xml", "<key>qu7_item2</key>", "<key>qu7_item9</key>");
     },
     "clsrw/dicData_tr.xml: missing-key: qu7_item2"},
    {"duplicate_title",
     [](const fs::path& a) {
         // Copies whatever title row 1 has, so the case does not depend on which poem that is.
         sql(a / "mesk",
             "UPDATE sckp_tb SET title = (SELECT title FROM sckp_tb WHERE id = 1) WHERE id = 150");
     },
     "mesk: duplicate-title: "},
    {"option_two_pieces",
     [](const fs::path& a) {
         sql(a / "mesk", "UPDATE question_tb SET option = '李白|杜甫' WHERE id = 7");
     },
     "mesk: option-count: question 7 (pass 2)"},
    {"answer_four",
     [](const fs::path& a) {
         sql(a / "mesk", "UPDATE question_tb SET answer = '4' WHERE id = 12");
     },
     "mesk: answer-range: question 12 (pass 3)"},
    {"long_fillin_answer",
     [](const fs::path& a) {
         sql(a / "mesk", "UPDATE ggxs_tb SET answer = answer || '长句' WHERE id = 80");
     },
     "mesk: fillin-answer-length: fill-in pass 80"},
    {"fillin_answer_outside_options",
     [](const fs::path& a) {
         // The answer stays as it was; the characters it is checked against are replaced by nine
         // numerals.
         sql(a / "mesk", "UPDATE ggxs_tb SET question = '一二三四五六七八九' WHERE id = 3");
     },
     "mesk: fillin-answer-not-in-options: fill-in pass 3"},
    {"long_riddle_answer",
     [](const fs::path& a) {
         // `<string>` is too common to match alone, so the key before it is matched too. Eight
         // characters go in front of the answer 静夜思, making eleven.
         replaceInFile(a / "clsrw/dicData.xml", "<key>answer1</key>\n  <string>",
                       "<key>answer1</key>\n  <string>春夏秋冬东南西北");
     },
     "clsrw/dicData.xml: riddle-answer-length: pass 63"},
    {"short_confuse",
     [](const fs::path& a) {
         std::string text = readFile(a / "strData.xml");
         size_t k = text.find("<key>confuse_str</key>");
         // Steps past the 8 characters of `<string>` to where the value starts. The value is
         // replaced up to its closing tag, whatever its length, which leaves two characters.
         size_t s = text.find("<string>", k) + 8;
         text.replace(s, text.find("</string>", s) - s, "山水");
         writeFile(a / "strData.xml", text);
     },
     "strData.xml: confuse-length: "},
    {"listed_misprint_back",
     [](const fs::path& a) {
         // SQL's replace() leaves a row alone, without an error, when the text is not in it. A
         // changed poem would thus show as a missing validator line, not as a failed seed.
         sql(a / "mesk",
             "UPDATE poem_tb SET content = replace(content, '涕下', '泪下') "
             "WHERE title = '登幽州台歌'");
     },
     "mesk: listed-misprint: poem_tb 《登幽州台歌》 holds \"独怆然而泪下\" again"},
    {"listed_misprint_back_in_a_riddle",
     // 沈佺期's 杂诗 is quoted only by his riddle.
     [](const fs::path& a) { replaceInFile(a / "clsrw/dicData.xml", "黄龙戍", "黄龙戌"); },
     "clsrw/dicData.xml: listed-misprint: riddle key wen"},
    {"traditional_twin_says_otherwise",
     // Of the same length and marks, so only reading it back shows the fault.
     [](const fs::path& a) {
         sql(a / "tr/mesk_tr",
             "UPDATE poem_tb SET content = replace(content, '地上霜', '地下霜') "
             "WHERE title = '靜夜思'");
     },
     "tr/mesk_tr: twin-reading: poem_tb row 1 content: "},
    {"misspelt_poet_back",
     [](const fs::path& a) { replaceInFile(a / "clsrw/dicData.xml", "韩翃", "韩翎"); },
     "clsrw/dicData.xml: listed-misprint: riddle key "},
    {"t2s_wrong_form_back",
     [](const fs::path& a) {
         // Without a WHERE, each row that holds 乾符 is changed, so the expected line stops before
         // the row number.
         sql(a / "mesk", "UPDATE poems_tb SET review = replace(review, '乾符', '干符')");
     },
     "mesk: listed-wrong-form: poems_tb row "},
    {"doubled_biography",
     [](const fs::path& a) {
         sql(a / "mesk",
             "UPDATE poems_tb SET review = review || '钱起字仲文，吴兴人。' WHERE author = '钱起'");
     },
     "mesk: restated-note: grade "},
    {"quote_written_otherwise",
     [](const fs::path& a) {
         // The first two quotations in the expected line are the same because 床 is also the
         // simplified form; the board's 牀 is what sets them apart.
         sql(a / "tr/mesk_tr",
             "UPDATE question_tb SET review = replace(review, '牀前明月光', '床前明月光')");
     },
     "tr/mesk_tr: traditional-quote: question_tb row 1 quotes \"床前明月光\" as \"床前明月光\", "
     "the board writes \"牀前明月光\""},
    {"half_width_bracket",
     [](const fs::path& a) {
         sql(a / "mesk",
             "UPDATE poems_tb SET explain_more = explain_more || '胡骑(敌军)' "
             "WHERE id = 3");
     },
     "mesk: half-width-mark: poems_tb row 3 holds \"(\""},
    {"character_outside_the_font",
     [](const fs::path& a) {
         // The bytes F0 A1 B5 93 carry the bits 0x21, 0x35 and 0x13, which join to 0x21D53, the
         // code point in the expected line.
         sql(a / "tr/mesk_tr",
             "UPDATE poems_tb SET review = review || '嵘\xF0\xA1\xB5\x93。' WHERE id = 2");
     },
     "tr/mesk_tr: font-missing-char: poems_tb row 2 holds \"\xF0\xA1\xB5\x93\" (U+21D53)"},
    {"note_cut_short",
     [](const fs::path& a) {
         // The added words end without a closing mark, so the note now stops in mid-sentence.
         sql(a / "mesk",
             "UPDATE poems_tb SET explain_more = explain_more || '已经有好几个月了' "
             "WHERE id = 4");
     },
     "mesk: note-unfinished: poems_tb row 4 ends "},
    {"quotation_left_open",
     [](const fs::path& a) {
         // Drops the closing ” after 殁。 and leaves its opening “, hence the counts 1 and 0.
         sql(a / "mesk", "UPDATE poems_tb SET review = replace(review, '殁。”', '殁。')");
     },
     "mesk: unpaired-marks: poems_tb row 45 has 1 “ and 0 ”"},
    {"partial_long_poem",
     [](const fs::path& a) {
         sql(a / "mesk",
             "DELETE FROM sckp_tb WHERE title = '长恨歌（十五）';"
             "DELETE FROM poems_tb WHERE title = '长恨歌（十五）'");
     },
     "mesk: partial-long-poem: 《长恨歌》 ships lines 1 to 112 of 120"},
    {"traditional_twin_shorter",
     [](const fs::path& a) {
         // SQLite counts characters from 1, so this drops the first one and leaves the first line
         // one shorter than in the simplified copy.
         sql(a / "tr/mesk_tr", "UPDATE sckp_tb SET content = substr(content, 2) WHERE id = 2");
     },
     "tr/mesk_tr: traditional-twin: sckp_tb row 2 lines "},
    {"riddle_clue_holds_answer",
     [](const fs::path& a) {
         // 静夜思 is the answer of this riddle, so the clue now gives it away.
         replaceInFile(a / "clsrw/dicData.xml", "<string>诗中有“床前明月光”一句。</string>",
                       "<string>诗中有“静夜思”一句。</string>");
     },
     "clsrw/dicData.xml: riddle-clue-answer: pass 63 qu1_item3"},
    {"riddle_marks_unmatched",
     [](const fs::path& a) {
         // The closing ” becomes a comma, which keeps the length and leaves the “ open.
         replaceInFile(a / "clsrw/dicData.xml", "<string>诗中有“床前明月光”一句。</string>",
                       "<string>诗中有“床前明月光，一句。</string>");
     },
     "clsrw/dicData.xml: riddle-marks: pass 63 qu1_item3"},
    {"riddle_title_of_two_poets",
     [](const fs::path& a) {
         replaceInFile(a / "clsrw/dicData.xml", "<key>answer1</key>\n  <string>静夜思</string>",
                       "<key>answer1</key>\n  <string>出塞</string>");
     },
     "clsrw/dicData.xml: riddle-shared-title: riddle key answer1: 《出塞》 is the title of poems "
     "by 2 poets"},
    {"missing_picture", [](const fs::path& a) { fs::remove(a / "tr/btn_resume_on.png"); },
     "tr/btn_resume_on.png: missing-file: "},
    {"missing_frame",
     [](const fs::path& a) {
         replaceInFile(a / "res.plist", "<key>ok_state.png</key>", "<key>ok_state_gone.png</key>");
     },
     "res.plist: missing-frame: ok_state.png"},
    {"wrong_picture_size",
     [](const fs::path& a) {
         fs::copy_file(a / "up1.png", a / "tip_bg.png", fs::copy_options::overwrite_existing);
     },
     "tip_bg.png: picture-size: 96x80, wants 720x100"},
    {"broken_sound", [](const fs::path& a) { writeFile(a / "ok.mp3", "not a sound"); },
     "ok.mp3: sound-format: "},
};

// Names each test after its fault, as in
// ContentLint/SeededFault.IsReportedOnItsOwnLine/truncated_png, so one can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(ContentLint, SeededFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
