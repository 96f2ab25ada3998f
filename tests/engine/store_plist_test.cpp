/*
 * Checks reading of property lists at two levels: parsePlist on text held in memory, then
 * readPlist and loadStringDictionary on files below an assets root. The in-memory tests wrap a
 * body in the plist envelope, parse it, and query the resulting tree by key or index with a
 * default that differs from the stored value. The malformed cases run one shared test body over a
 * list of whole documents. The file tests use a fixture that points the process-wide assets root
 * at a temporary folder and puts it back afterwards. They also count log warnings, which depend on
 * names not used before in the process.
 */
#include <gtest/gtest.h>

#include "engine/store/files.h"
#include "engine/store/plist.h"
#include "store_test_support.h"

using engine::parsePlist;
using engine::PlistValue;
using store_test::LogCapture;
using store_test::TempDir;

namespace {

// The body goes in unescaped, so callers must write entities such as &lt; themselves. An empty
// body still gives well-formed XML: a plist element with no value in it, which the NoRoot case
// needs.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// Opens and closes the same number of arrays, so depth 2 gives <array><array></array></array>. The
// result is well formed at any depth, which leaves the nesting itself as the only ground for
// rejecting it.
std::string nestedArrays(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml;
}

// Each entry is there for a check below: spaces around -3, escaped angle brackets, a string of one
// space beside an empty one, and a number stored as text. "tile.png" stands before "seal.png" so
// that sorted keys would differ from file order.
const char* kFrames = R"(
<dict>
  <key>frames</key>
  <dict>
    <key>tile.png</key>
    <dict><key>x</key><integer>12</integer><key>y</key><integer> -3 </integer></dict>
    <key>seal.png</key>
    <dict><key>x</key><integer>0</integer></dict>
  </dict>
  <key>title</key><string>静夜思 &lt;一&gt;</string>
  <key>blank</key><string> </string>
  <key>empty</key><string/>
  <key>speed</key><real>2.5</real>
  <key>count</key><string>42</string>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>list</key>
  <array><integer>1</integer><string>two</string><array/><dict/></array>
</dict>)";

// Runs the fixture through the assets, as content code reads it.
class PlistAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root belongs to the shared files object and outlives the test, so it is saved before
        // being replaced; otherwise later tests would look in a deleted folder.
        saved_ = engine::files().assetsRoot();
        engine::files().setAssetsRoot(dir_.file("assets"));
    }
    void TearDown() override { engine::files().setAssetsRoot(saved_); }
    // Names are warned about once per process, so every test run gets names of its own.
    std::string asset(const std::string& name) const { return run_ + "/" + name; }
    // Files are stored under the name asset() gives, such as assets/run1/ok.plist, so a test must
    // read them back through asset() as well.
    void write(const std::string& name, const std::string& bytes) {
        dir_.write("assets/" + asset(name), bytes);
    }

    TempDir dir_;
    // GoogleTest builds a new fixture object for each test, so the static counter gives run1, run2
    // and so on, also when the tests are repeated within one process.
    std::string run_ = "run" + std::to_string(++runs_);
    static inline int runs_ = 0;
    std::string saved_;
};

}  // namespace

TEST(PlistRead, NestedValuesKeepTypesAndFileOrder) {
    std::optional<PlistValue> root = parsePlist(plist(kFrames));
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(root->keys(), (std::vector<std::string>{"frames", "title", "blank", "empty", "speed",
                                                      "count", "on", "off", "list"}));

    const PlistValue& frames = root->dict("frames");
    EXPECT_EQ(frames.keys(), (std::vector<std::string>{"tile.png", "seal.png"}));
    EXPECT_EQ(frames.dict("tile.png").integer("x", -1), 12);
    EXPECT_EQ(frames.dict("tile.png").integer("y", 0), -3);
    // seal.png has an x but no y, so the default comes back even though its sibling has that key.
    EXPECT_EQ(frames.dict("seal.png").integer("y", 99), 99);

    EXPECT_EQ(root->str("title"), "静夜思 <一>");
    // The default "x" tells a stored blank or empty text apart from a missing one: neither may be
    // trimmed away or replaced.
    EXPECT_EQ(root->str("blank", "x"), " ");
    EXPECT_EQ(root->str("empty", "x"), "");
    EXPECT_DOUBLE_EQ(root->real("speed", 0), 2.5);
    // Getters convert between types: the real 2.5 reads as integer 2, the text "42" as 42, and the
    // real as the text "2.5".
    EXPECT_EQ(root->integer("speed", 0), 2);
    EXPECT_EQ(root->integer("count", 0), 42);
    EXPECT_EQ(root->str("speed"), "2.5");
    // Each default is the opposite of the stored value, so falling back to it would fail the
    // check.
    EXPECT_TRUE(root->boolean("on", false));
    EXPECT_FALSE(root->boolean("off", true));

    const std::vector<PlistValue>& list = root->array("list");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInteger(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_TRUE(list[2].isArray());
    EXPECT_TRUE(list[3].isDict());
}

TEST(PlistRead, MissingOrMistypedEntriesGiveTheDefault) {
    std::optional<PlistValue> root = parsePlist(plist(kFrames));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->str("nope", "def"), "def");
    EXPECT_EQ(root->integer("nope", 5), 5);
    EXPECT_EQ(root->integer("title", 5), 5);
    EXPECT_EQ(root->str("frames", "def"), "def");
    EXPECT_DOUBLE_EQ(root->real("nope", 1.5), 1.5);
    // Texts that read as reals but are no finite number give the default too.
    std::optional<PlistValue> texts = parsePlist(
        plist("<dict><key>n</key><string>nan</string><key>i</key><string>inf</string></dict>"));
    ASSERT_TRUE(texts);
    EXPECT_DOUBLE_EQ(texts->real("n", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(texts->real("i", 2.5), 2.5);
    EXPECT_TRUE(root->boolean("title", true));
    // A failed dict lookup yields a none value rather than an error, so lookups can be chained:
    // nope, then deeper, then x ends at the default 8.
    EXPECT_TRUE(root->dict("title").isNone());
    EXPECT_TRUE(root->dict("nope").keys().empty());
    EXPECT_TRUE(root->array("frames").empty());
    EXPECT_EQ(root->dict("nope").dict("deeper").integer("x", 8), 8);
    EXPECT_EQ(root->array("list")[0].str("x", "d"), "d");
}

TEST(PlistRead, LaterDuplicateKeyWins) {
    std::optional<PlistValue> root =
        parsePlist(plist("<dict><key>a</key><integer>1</integer><key>b</key><true/>"
                         "<key>a</key><integer>2</integer></dict>"));
    ASSERT_TRUE(root);
    // The repeated key keeps its first place in the order, a before b, while its value changes
    // from 1 to 2.
    EXPECT_EQ(root->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(root->integer("a", 0), 2);
}

// The parameter is the whole document text, not a body, so that cases can leave out the plist
// envelope.
class PlistMalformed : public ::testing::TestWithParam<std::string> {};

TEST_P(PlistMalformed, DocumentIsRejectedWithAReason) {
    std::string error;
    EXPECT_EQ(parsePlist(GetParam(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// Case names, in the order of the values below.
const char* const kMalformedNames[] = {
    "Empty",           "NotXml",          "UnclosedString", "NoPlistRoot", "NoRoot",
    "KeyWithoutValue", "ValueWithoutKey", "BadInteger",     "BadReal",     "NanReal",
    "InfiniteReal",    "UnknownElement",  "NestedTooDeep"};

// Names are matched to values by index alone. A new value needs a name at the same position in
// kMalformedNames, or the later cases are mislabelled and the last one reads past the end of the
// array.
INSTANTIATE_TEST_SUITE_P(
    PlistCases, PlistMalformed,
    ::testing::Values("", "not xml at all", plist("<dict><key>a</key><string>x</dict>"),
                      "<dict><key>a</key><string>x</string></dict>", plist(""),
                      plist("<dict><key>a</key></dict>"),
                      plist("<dict><string>no key</string></dict>"),
                      plist("<dict><key>n</key><integer>12abc</integer></dict>"),
                      plist("<dict><key>r</key><real>fast</real></dict>"),
                      plist("<dict><key>r</key><real>nan</real></dict>"),
                      plist("<dict><key>r</key><real> -Infinity </real></dict>"),
                      plist("<array><widget/></array>"), plist(nestedArrays(300))),
    [](const auto& info) { return std::string(kMalformedNames[info.index]); });

TEST_F(PlistAssets, MissingOrMalformedFileWarnsOncePerName) {
    write("ok.plist", plist("<dict><key>capacity</key><integer>40</integer></dict>"));
    write("bad.plist", plist("<dict><key>capacity</key>"));

    LogCapture log;
    std::optional<PlistValue> ok = engine::readPlist(asset("ok.plist"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->integer("capacity", 0), 40);
    EXPECT_TRUE(log.warnings().empty());

    // Four reads of two bad names must leave two warnings, one for each name. The good file was
    // read under the same capture, so it is known to have added none.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(engine::readPlist(asset("plist-test-missing.plist")), std::nullopt);
        EXPECT_EQ(engine::readPlist(asset("bad.plist")), std::nullopt);
    }
    ASSERT_EQ(log.warnings().size(), 2u);
    EXPECT_TRUE(log.contains(asset("plist-test-missing.plist")));
    EXPECT_TRUE(log.contains(asset("bad.plist")));
}

TEST_F(PlistAssets, StringDictionaryGivesTextsAndEmptyForMissingKeys) {
    write("strData.xml", plist("<dict><key>biaodian_ju</key><string>。</string>"
                               "<key>level</key><integer>3</integer>"
                               "<key>nested</key><dict/></dict>"));
    engine::Ref<engine::StringDictionary> dic = engine::loadStringDictionary(asset("strData.xml"));
    ASSERT_TRUE(dic);
    EXPECT_EQ(dic->text("biaodian_ju"), "。");
    EXPECT_EQ(dic->text("level"), "3");
    EXPECT_TRUE(dic->has("level"));
    // Only entries that can be given as text are kept: the integer 3 becomes "3", while the nested
    // dict is dropped, leaving two of the three keys.
    EXPECT_FALSE(dic->has("nested"));
    EXPECT_EQ(dic->size(), 2u);

    LogCapture log;
    // A missing key is warned about once per process too, so the key carries the run's name to
    // stay new when the test is repeated.
    const std::string absent = "absent-" + asset("key");
    EXPECT_EQ(dic->text(absent), "");
    EXPECT_EQ(dic->text(absent), "");
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.contains(absent));
}

TEST_F(PlistAssets, StringDictionaryIsNullWithOneWarningForABadFile) {
    // This one is a valid plist whose root is an array, so it parses and fails only for not being
    // a dictionary.
    write("dic-test-array.xml", plist("<array><string>a</string></array>"));
    write("dic-test-broken.xml", plist("<dict><key>a</key>"));
    for (const char* name : {"dic-test-missing.xml", "dic-test-array.xml", "dic-test-broken.xml"}) {
        // A fresh capture for each file makes the count of one apply to that file alone.
        LogCapture log;
        EXPECT_FALSE(engine::loadStringDictionary(asset(name))) << name;
        EXPECT_EQ(log.warnings().size(), 1u) << name;
    }
}
