#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/files.h"
#include "store_test_support.h"

using engine::Files;
using store_test::LogCapture;
using store_test::TempDir;

class StoreFilesNames : public ::testing::TestWithParam<const char*> {};

TEST_P(StoreFilesNames, NameOutsideTheAssetsIsRefusedWithAWarning) {
    TempDir dir;
    dir.write("secret", "outside");
    dir.write("assets/inner/x", "inside");
    Files files;
    files.setAssetsRoot(dir.file("assets"));

    LogCapture log;
    EXPECT_EQ(files.readAsset(GetParam()), std::nullopt);
    EXPECT_EQ(files.fullAssetPath(GetParam()), "");
    EXPECT_FALSE(files.assetExists(GetParam()));
    EXPECT_FALSE(log.warnings().empty());
}

// Case names, in the order of the values below.
const char* const kRefusedNames[] = {"UpAndOut", "UpTwiceFromInside", "Parent", "InnerParent",
                                     "Empty",    "AbsolutePath"};

INSTANTIATE_TEST_SUITE_P(StoreRefused, StoreFilesNames,
                         ::testing::Values("../secret", "inner/../../secret", "..", "inner/..", "",
                                           "/etc/passwd"),
                         [](const auto& info) { return std::string(kRefusedNames[info.index]); });

TEST(StoreFiles, ReadsAssetBytesAndWritesIntoTheWritableDir) {
    TempDir dir;
    const std::string bytes("\x00\x01\xff mesk\n", 9);
    dir.write("assets/tr/mesk_tr", bytes);
    dir.write("assets/a..b", "dots in a name are fine");
    Files files;
    files.setAssetsRoot(dir.file("assets") + "/");

    EXPECT_EQ(files.fullAssetPath("tr/mesk_tr"), dir.file("assets") + "/tr/mesk_tr");
    EXPECT_TRUE(files.assetExists("tr/mesk_tr"));
    EXPECT_FALSE(files.assetExists("tr"));
    std::optional<std::vector<unsigned char>> read = files.readAsset("tr/mesk_tr");
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    EXPECT_TRUE(files.readAsset("a..b"));
    EXPECT_EQ(files.readAsset("missing"), std::nullopt);

    ASSERT_TRUE(files.setWritableDir(dir.file("data/poemgrid")));
    EXPECT_EQ(files.writablePath(), dir.file("data/poemgrid") + "/");
    const std::string target = files.writablePath() + "vaho";
    ASSERT_TRUE(files.writeFile(target, std::vector<unsigned char>(100, 'o')));
    ASSERT_TRUE(files.writeFile(target, *read));  // a rewrite truncates the old copy
    EXPECT_EQ(dir.read("data/poemgrid/vaho"), bytes);

    // A copy made by the system holds the same bytes, over an older, longer file too.
    ASSERT_TRUE(files.writeFile(target, std::vector<unsigned char>(100, 'o')));
    ASSERT_TRUE(files.copyAsset("tr/mesk_tr", target));
    EXPECT_EQ(dir.read("data/poemgrid/vaho"), bytes);
    EXPECT_FALSE(files.copyAsset("missing", target));

    LogCapture log;
    EXPECT_FALSE(files.writeFile(dir.file("nowhere/vaho"), *read));
    EXPECT_FALSE(files.copyAsset("tr/mesk_tr", dir.file("nowhere/vaho")));
    EXPECT_FALSE(log.warnings().empty());
}

// A packaged asset is often read-only, and a copy takes its permissions: the copy must stay
// writable by its owner, or the next run (a newer game's asset) could not write over it and
// would warn and fall back on every start. A copy an earlier run left read-only is replaced too.
TEST(StoreFiles, ACopyOfAReadOnlyAssetIsWrittenOverByTheNextRunsCopy) {
    namespace fs = std::filesystem;
    constexpr fs::perms kReadOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto ownerWrites = [](const std::string& path) {
        return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
    };
    TempDir dir;
    const std::string asset = dir.file("assets/mesk");
    dir.write("assets/mesk", "first");
    fs::permissions(asset, kReadOnly);
    Files files;
    files.setAssetsRoot(dir.file("assets"));
    ASSERT_TRUE(files.setWritableDir(dir.file("data")));
    const std::string target = files.writablePath() + "vaho";

    ASSERT_TRUE(files.copyAsset("mesk", target));
    EXPECT_EQ(dir.read("data/vaho"), "first");
    EXPECT_TRUE(ownerWrites(target)) << "the copy took the asset's read-only permissions";

    // The next game's asset, over a copy left read-only by an earlier run.
    fs::permissions(asset, fs::perms::owner_write, fs::perm_options::add);
    dir.write("assets/mesk", "second");
    fs::permissions(asset, kReadOnly);
    fs::permissions(target, kReadOnly);
    LogCapture log;
    ASSERT_TRUE(files.copyAsset("mesk", target));
    EXPECT_EQ(dir.read("data/vaho"), "second");
    EXPECT_TRUE(ownerWrites(target));
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_EQ(fs::status(asset).permissions(), kReadOnly) << "the asset itself is left as it is";
}
