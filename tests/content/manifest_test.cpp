// The manifest names every asset the game's code asks for, and its reader rejects bad lines.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/content/content_test_support.h"
#include "tools/content/manifest.h"

namespace {

using namespace content_test;

// ASSERT cannot be used in a function that returns a value, so a failed load is recorded with
// EXPECT and an empty manifest is returned. Callers then go on without touching an empty optional.
content::Manifest loadTheManifest() {
    std::string error;
    auto m = content::loadManifest(std::string(POEMGRID_SOURCE_DIR) + "/tools/content/manifest.txt",
                                   error);
    EXPECT_TRUE(m.has_value()) << error;
    return m.value_or(content::Manifest{});
}

// Scans the sources under game for quoted asset names and gathers those the manifest does not
// know, so one run lists them all.
TEST(Manifest, NamesEveryAssetTheGameCodeQuotes) {
    content::Manifest manifest = loadTheManifest();
    // Group 1 is the name without its quotes. The % lets number patterns such as "row%d.mp3"
    // through; a name with a space or a hyphen is not picked up.
    std::regex quotedAsset("\"([A-Za-z0-9_%/.]+\\.(png|jpg|mp3|plist|fnt|xml))\"");
    std::set<std::string> missing;
    int seen = 0;
    for (const char* folder : {"game"}) {
        fs::path root = fs::path(POEMGRID_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::string text = readFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), quotedAsset), end; it != end;
                 ++it) {
                std::string name = (*it)[1];
                ++seen;
                // Language pictures are asked for with the prefix added in code.
                if (name.rfind("tr/", 0) == 0 && manifest.names(name.substr(3))) continue;
                // The set holds name and path together, so a name quoted twice in one file is
                // listed once, and in two files twice.
                if (!manifest.names(name))
                    missing.insert(name + " (" + entry.path().string() + ")");
            }
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "quoted in the code but not in the manifest:" << list;
    // Goes into the test report as a property; it is not a check.
    RecordProperty("quoted_asset_names", seen);
}

TEST(Manifest, EveryFrameAndFileHasASizeAndEveryPictureALook) {
    content::Manifest manifest = loadTheManifest();
    ASSERT_GT(manifest.assets.size(), 150u);
    for (const content::Asset& a : manifest.assets) {
        // Entries of other kinds, and those whose look is "-", need no size.
        bool picture = a.kind == content::AssetKind::File || a.kind == content::AssetKind::Res ||
                       a.kind == content::AssetKind::Res2;
        if (!picture || a.look == "-") continue;
        EXPECT_GT(a.width, 0) << a.name << " (line " << a.line << ")";
        EXPECT_GT(a.height, 0) << a.name << " (line " << a.line << ")";
    }
    // Sizes the layouts depend on.
    EXPECT_EQ(manifest.find("kong0.png", content::AssetKind::Res)->width, 84);
    EXPECT_EQ(manifest.find("ggxs/kong1.png", content::AssetKind::File)->width, 130);
    EXPECT_EQ(manifest.find("num.png", content::AssetKind::File)->width, 12 * 48);
    EXPECT_EQ(manifest.find("num.png", content::AssetKind::File)->height, 60);
    // A picture in both sets also exists under tr/, as tr/btn_resume_on.png does.
    EXPECT_TRUE(manifest.find("btn_resume_on.png", content::AssetKind::File)->bothSets);
    EXPECT_FALSE(manifest.find("myLogo.png", content::AssetKind::File)->bothSets);
}

// The game asks for numbered files through printf patterns, so names() must accept %d and %ld
// where a number stands. In false%ds.png the s after %d is part of the name. A name that lacks the
// number, like row.mp3, must not match.
TEST(Manifest, PatternsMatchNumberedNames) {
    content::Manifest manifest = loadTheManifest();
    EXPECT_TRUE(manifest.names("row%d.mp3"));
    EXPECT_TRUE(manifest.names("e_h_%d.png"));
    EXPECT_TRUE(manifest.names("false%ds.png"));
    EXPECT_TRUE(manifest.names("ggxs/kong%d.png"));
    EXPECT_TRUE(manifest.names("row%ld.mp3"));
    EXPECT_TRUE(manifest.names("res2.png"));  // a sheet's picture
    EXPECT_FALSE(manifest.names("nothing%d.png"));
    EXPECT_FALSE(manifest.names("row.mp3"));
}

TEST(Manifest, ReaderRejectsMalformedLines) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a.png file 10x10 one look\n", "1: missing text column"},
        {"# c\na.png blob 10x10 one look -\n", "2: unknown kind"},
        {"a.png file 10y10 one look -\n", "1: bad size"},
        {"a.png file 10x10 all look -\n", "1: sets must be"},
        {"a.png file 10x10 one look -\na.png file 5x5 one look -\n", "2: \"a.png\" repeats line 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(content::parseManifest(c.text, error).has_value()) << c.text;
        // True only when the message begins with the expected text; the rest of it is free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::string error;
    // The doubled backslash puts a backslash and an n into the manifest text, and the reader must
    // turn the pair into a real line break.
    auto ok = content::parseManifest("x.png res 4x2 both tile 上\\n下\n", error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->assets[0].text, "上\n下");
    EXPECT_EQ(content::sheetOf(ok->assets[0].kind), "res.plist");
}

}  // namespace
