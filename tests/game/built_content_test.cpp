#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/bitmap_font.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "platform/headless/driver.h"
#include "tests/engine/store_test_support.h"
#include "tests/game/game_session.h"
#include "tests/game/tour_test_support.h"

// The game on the content the pipeline built: every name the screens ask for must be there.
namespace {

using game_test::GameSession;

class BuiltContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets = game_test::builtAssetsDir();
        if (assets.empty()) GTEST_SKIP() << "no built assets yet";
    }
    std::string assets;
};

TEST_F(BuiltContentTest, TheScreensFindEveryPictureTextAndPoemCount) {
    store_test::LogCapture log;
    GameSession game(assets);
    EXPECT_FALSE(g_dicText("zd").empty());
    EXPECT_NE(game.findLabel(g_dicText("zd")), nullptr);

    // Each grade has as many poems in the content as the record has places for.
    const std::size_t poems[] = {80, 93, 101, 101};
    for (int grade = 1; grade <= 4; ++grade) {
        DBUtil::getPoemData(grade);
        EXPECT_EQ(DBUtil::m_poemTableData.size(), poems[grade - 1]) << "grade " << grade;
    }

    // The tour walks every screen of the way in; nothing on the way may be missing.
    platform::Driver driver(game.platform());
    for (const GameTourStop& stop : gameTour())
        EXPECT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
    for (const std::string& line : log.warnings()) {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("no text for key"), std::string::npos) << line;
    }
}

void replaceFirst(const std::filesystem::path& file, const std::string& from,
                  const std::string& to) {
    std::string text = game_test::readFile(file.string());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    game_test::writeFile(file.string(), text.replace(at, from.size(), to));
}

TEST_F(BuiltContentTest, DamagedAssetsAreLoggedAndTheWholeTourStillRuns) {
    namespace fs = std::filesystem;
    store_test::TempDir copy;
    const fs::path a = copy.path() / "assets";
    fs::copy(assets, a, fs::copy_options::recursive);
    // The damage the validator rejects, all at once.
    replaceFirst(a / "taohua.plist", "<integer>40</integer>", "<integer>16777216</integer>");
    replaceFirst(a / "taohua.plist", "<key>rate</key>\n  <real>4</real>",
                 "<key>rate</key>\n  <real>1e12</real>");
    replaceFirst(a / "level/prim30.fnt", "size=30", "size=-2147483648");
    const std::string jpeg = game_test::readFile((a / "clsrw/abg1.jpg").string());
    game_test::writeFile((a / "clsrw/abg1.jpg").string(), jpeg.substr(0, jpeg.size() / 2));
    replaceFirst(a / "res.plist", "<integer>860</integer>", "<integer>2147483647</integer>");

    // What earlier runs of this process read from the sound folder must be read anew, and
    // what this one reads must not stay for later ones.
    struct FreshCaches {
        FreshCaches() { clear(); }
        ~FreshCaches() { clear(); }
        static void clear() {
            engine::textureCache().clear();
            engine::spriteFrameCache().clear();
            engine::clearBitmapFonts();
        }
    } fresh;
    store_test::LogCapture log;
    GameSession game(a.string());
    platform::Driver driver(game.platform());
    for (const GameTourStop& stop : gameTour()) {
        EXPECT_EQ(game_test::runTourStop(driver, stop), "") << stop.name;
        for (engine::Node* node : game.nodes()) {
            if (auto* petals = dynamic_cast<engine::ParticleSystem*>(node)) {
                EXPECT_LE(petals->particleCount(), 1000u) << stop.name;
            }
        }
    }
    for (const char* said :
         {"taohua.plist: capacity out of range", "rate out of range",
          "bitmap font \"level/prim30.fnt\" is malformed (size out of range)",
          "picture \"clsrw/abg1.jpg\" does not decode", "res.plist: 1 frames lie outside res.png"})
        EXPECT_EQ(log.count(said), 1) << said << "\n" << ::testing::PrintToString(log.warnings());
}

}  // namespace
