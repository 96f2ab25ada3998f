// The builder: the same bytes twice, and one line naming the file when a source is bad.
#include <gtest/gtest.h>

#include <map>

#include "tests/content/content_test_support.h"

namespace {

using namespace content_test;

// Reads a whole folder tree into memory, keyed by each file's path relative to root, so that trees
// in different places can be compared by name. Folders themselves are not recorded, so an empty
// one goes unnoticed.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = readFile(e.path());
    return out;
}

// The comparison is against the assets folder of the build itself, so that folder must be built
// before this test runs.
TEST(ContentBuilder, RebuildGivesTheSameBytes) {
    ScratchDir scratch("rebuild");
    fs::path out = scratch.path() / "assets";
    Outcome r = run(builderProgram() + " --out " + shellQuoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("content: pictures"), std::string::npos) << r.output;
    // Every one-to-many character of the traditional copy is settled.
    EXPECT_NE(r.output.find(" 0 one-to-many characters of the traditional copy unsettled"),
              std::string::npos)
        << r.output;
    std::map<std::string, std::string> fresh = contents(out);
    std::map<std::string, std::string> built = contents(builtAssets());
    // Equal counts, together with finding each built name in the fresh tree, show that both hold
    // the same names; the loop alone would miss an extra fresh file.
    ASSERT_EQ(fresh.size(), built.size());
    for (const auto& [name, bytes] : built) {
        auto it = fresh.find(name);
        ASSERT_NE(it, fresh.end()) << name;
        // Compared inside EXPECT_TRUE so that a difference prints the file's name and not its
        // bytes.
        EXPECT_TRUE(it->second == bytes) << name << " differs between two builds";
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "assets.tmp"));
}

TEST(ContentBuilder, MissingCorpusStopsWithOneLineNamingTheFile) {
    ScratchDir scratch("nocorpus");
    fs::path out = scratch.path() / "assets";
    Outcome r = run(builderProgram() + " --out " + shellQuoted(out) + " --corpus " +
                    shellQuoted(scratch.path() / "empty"));
    EXPECT_EQ(r.exitCode, 1);
    // The folder does not exist, yet the error names the file wanted from it. Comparing the whole
    // output also fails the test if anything else is printed.
    EXPECT_EQ(r.output, "poemgrid-content: " + (scratch.path() / "empty/tang300").string() +
                            ": cannot read the poem corpus\n");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(scratch.path() / "assets.tmp"));
}

TEST(ContentBuilder, MalformedCorpusEntryNamesFileAndLine) {
    ScratchDir scratch("badcorpus");
    fs::path corpus = scratch.path() / "corpus";
    fs::create_directories(corpus);
    // The real tang300 lets the reading get past the first file, so that the error can come from
    // song100.
    fs::copy_file("/usr/share/games/fortunes/tang300", corpus / "tang300");
    writeFile(corpus / "song100",
              "《好诗》\n作者:某人\n好诗好诗。\n%\n没有书名号的标题\n作者:某人\n一句。\n");
    fs::path out = scratch.path() / "assets";
    // A previous complete folder stays as it was.
    writeFile(out / "marker", "old");
    Outcome r =
        run(builderProgram() + " --out " + shellQuoted(out) + " --corpus " + shellQuoted(corpus));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "poemgrid-content: " + (corpus / "song100").string() +
                            ": line 5: no 《title》 in \"没有书名号的标题\"\n");
    EXPECT_EQ(readFile(out / "marker"), "old");
    EXPECT_FALSE(fs::exists(scratch.path() / "assets.tmp"));
}

TEST(ContentBuilder, MissingSecondCorpusStopsWithOneLine) {
    ScratchDir scratch("nosecond");
    fs::path out = scratch.path() / "assets";
    Outcome r = run(builderProgram() + " --out " + shellQuoted(out) + " --second-corpus " +
                    shellQuoted(scratch.path() / "none"));
    EXPECT_EQ(r.exitCode, 1);
    // Takes the last line with its newline by searching back from just before that newline. For a,
    // newline, b, newline (size 4) the search starts at index 2, finds index 1 and leaves b with
    // its newline. With no earlier newline, npos + 1 is 0 and the whole output is taken.
    std::string last = r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1);
    EXPECT_EQ(last, "poemgrid-content: " + (scratch.path() / "none/package.json").string() +
                        ": the second corpus (chinese-poetry 2.0.1) is missing; "
                        "scripts/install-deps fetches it\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST(ContentBuilder, DisagreementThatTheListDoesNotSettleFailsTheBuild) {
    ScratchDir scratch("unsettled");
    fs::path source = scratch.path() / "source";
    fs::path real = fs::path(POEMGRID_SOURCE_DIR) / "tools/content";
    // The other lists are copied unchanged, so that the removed correction is the only difference
    // from the real source folder.
    for (const char* f : {"manifest.txt", "famous.txt", "long_poems.txt", "variants.txt"})
        writeFile(source / f, readFile(real / f));
    // The list without its variant line for 静夜思's third line.
    std::string list = readFile(real / "corrections.txt");
    // This must match corrections.txt byte for byte, tabs and reason included. Rewording that line
    // there means rewording it here, or the assertion on at stops the test before erase is given
    // npos.
    const std::string line =
        "夜思/李白\tvariant\t望明月\t望山月\tvariant reading found in the editions; the familiar "
        "reading stays\n";
    size_t at = list.find(line);
    ASSERT_NE(at, std::string::npos);
    list.erase(at, line.size());
    writeFile(source / "corrections.txt", list);
    fs::path out = scratch.path() / "assets";
    Outcome r =
        run(builderProgram() + " --out " + shellQuoted(out) + " --source " + shellQuoted(source));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The newlines at both ends make this a full row of the output. The row says text although the
    // removed line said variant, and has ? where a list line gives its reason.
    EXPECT_NE(r.output.find("\n夜思/李白\ttext\t望明月\t望山月\t?\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("corrections.txt: 1 of "), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
