/*
 * Launches the whole game headlessly on small content packages and checks what a launch, a move to
 * the background and a shutdown leave in the globals. Further tests damage the package or block
 * the data folder before the launch, then look at the log, the loaded tables and the screens. The
 * order matters throughout: the launch happens when the GameSession is built, so damage and log
 * capture have to be in place before it. The content is declared ahead of the session and so
 * outlives it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "tests/engine/store_test_support.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace {

using game_test::GameSession;
using game_test::MiniContent;

TEST(StartupTest, LaunchSetsUpTheViewLanguageMusicAndFirstScene) {
    MiniContent content;
    GameSession game(content.dir());
    engine::Director& director = engine::Director::get();
    EXPECT_EQ(director.viewName(), "My Game");
    EXPECT_EQ(director.designResolution(), engine::Size(720, 1280));
    // The interval is computed in float and then widened. A plain 1.0 / 60 differs from it by far
    // more than the few units in the last place that this comparison allows.
    EXPECT_DOUBLE_EQ(director.animationInterval(), static_cast<double>(1.0f / 60));
    EXPECT_EQ(g_currLanguageType, 0);
    EXPECT_EQ(g_resdir, "");
    EXPECT_TRUE(g_bBGMusic);
    // Asserted rather than expected, because the lines below dereference the scene.
    ASSERT_NE(g_startScene, nullptr);
    EXPECT_EQ(game.scene(), g_startScene.get());
    ASSERT_EQ(g_startScene->childCount(), 1u);
    EXPECT_EQ(GameSession::className(*g_startScene->children()[0]), "StartLayer");
    EXPECT_EQ(g_dicText("wcd"), MiniContent::kProgressText);
    EXPECT_NE(DBUtil::pDB, nullptr);
}

TEST(StartupTest, BackgroundStopsTheFrameLoopAndForegroundStartsIt) {
    MiniContent content;
    GameSession game(content.dir());
    game.platform().background();
    EXPECT_FALSE(engine::Director::get().isAnimating());
    game.platform().foreground();
    EXPECT_TRUE(engine::Director::get().isAnimating());
}

TEST(StartupTest, ShutdownClosesTheDatabaseReleasesTextsAndEndsSound) {
    MiniContent content;
    GameSession game(content.dir());
    // Set by hand, so the null check after the shutdown has a real dictionary to see released.
    g_clsrw_datadic = engine::make<engine::StringDictionary>();
    // Clears the sounds recorded since the launch; the single "end" compared below then has to
    // come from the shutdown.
    game.takeAudio();
    game.shutdown();
    EXPECT_EQ(DBUtil::pDB, nullptr);
    EXPECT_EQ(g_strdic, nullptr);
    EXPECT_EQ(g_clsrw_datadic, nullptr);
    EXPECT_EQ(g_startScene, nullptr);
    EXPECT_EQ(game_test::describe(engine::audio().takeEvents()), std::vector<std::string>{"end"});
}

TEST(StartupTest, TheWritableCopyIsAFreshCopyAtEveryLaunch) {
    MiniContent content;
    GameSession game(content.dir());
    EXPECT_EQ(game_test::readFile(game.dataFile("vaho")), content.read("mesk"));

    // Whatever the copy held, the next launch replaces it with the packaged content.
    game.shutdown();
    // The package itself changes between the two launches, so a copy kept from the first one would
    // no longer match. The new row belongs to grade 1 and is among the three poems counted at the
    // end.
    content.execOnDatabase(
        "insert into poem_tb values ('新诗', '某', 1, '一二三，', '', '', '', '')");
    game_test::writeFile(game.dataFile("vaho"), "not the content");
    game.relaunch();
    EXPECT_EQ(game_test::readFile(game.dataFile("vaho")), content.read("mesk"));
    DBUtil::getPoemData(1);
    EXPECT_EQ(DBUtil::m_poemTableData.size(), 3u);
}

// A data folder that cannot be written (here it would have to lie below a regular file, which
// stops even root) keeps no progress, but the game reads its packaged content in place: the
// lists are there, the packaged file is untouched and nothing is left beside it.
TEST(StartupTest, AnUnwritableDataFolderStillGivesTheContentLists) {
    MiniContent content;
    store_test::TempDir parent;
    parent.write("file", "");
    const std::string packaged = content.read("mesk");
    const auto assets = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(content.dir()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before two listings
        // are compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = assets();
    store_test::LogCapture log;
    GameSession game(content.dir(), parent.file("file/data"));
    EXPECT_EQ(log.count("reading the packaged " + content.file("mesk") + " directly"), 1);
    EXPECT_EQ(log.count("lists stay empty"), 0);

    // The poem list of grade 1, reached by taps, holds the grade's poems.
    game.wait(0.4);
    // Start screen, first mode, first grade: positions count from 0, so gradePosition(0) opens
    // grade 1.
    game.tap({StartLayer::kStartX, StartLayer::kStartY});
    game.waitForFade();
    game.tap(SelectGame::modePosition(0));
    game.waitForFade();
    game.tap(SelectPassLayer::gradePosition(0));
    game.waitForFade();
    ASSERT_NE(game.findByClass("ListLayer"), nullptr);
    EXPECT_NE(game.findLabel(MiniContent::gradeOneTitles()[1]), nullptr);
    // The quiz and fill-in maps load their whole tables.
    game.keyBack();
    game.waitForFade();
    // The key press before the loop left the poem list for the grade selection. The one in the
    // loop goes back to the mode selection, first from the grades and in the second round from the
    // map that mode 1 opened.
    for (int mode : {1, 2}) {
        game.keyBack();
        game.waitForFade();
        ASSERT_NE(game.findByClass("SelectGame"), nullptr) << mode;
        game.tap(SelectGame::modePosition(mode));
        game.waitForFade();
        ASSERT_NE(game.findByClass("LevelView"), nullptr) << mode;
    }
    EXPECT_EQ(DBUtil::m_questionTableData.size(), 2u);
    EXPECT_EQ(DBUtil::m_ggxsTableData.size(), 1u);

    // Shut down before comparing, so that anything written or left behind while closing would be
    // noticed too.
    game.shutdown();
    EXPECT_EQ(content.read("mesk"), packaged);
    EXPECT_EQ(assets(), before);
}

// A broken package must cost one clear line and leave a game that runs with empty content.
struct BrokenContentCase {
    const char* name;
    // Runs before the launch, with the content folder and the folder that the game will write to.
    void (*breakIt)(MiniContent&, const std::string& dataDir);
    // A part of the expected log text, not the whole line.
    const char* logged;
    // Decides two checks: whether the database handle is set, and whether grade 1 yields any
    // poems.
    bool databaseOpen;
    bool textsPresent;
};

// One run per row of the table at the end, each with its own content and data folder.
class BrokenContentTest : public ::testing::TestWithParam<BrokenContentCase> {};

TEST_P(BrokenContentTest, LogsOnceAndRunsOnWithEmptyContent) {
    const BrokenContentCase& c = GetParam();
    MiniContent content;
    store_test::TempDir data;
    c.breakIt(content, data.path().string());
    store_test::LogCapture log;
    GameSession game(content.dir(), data.path().string());

    EXPECT_TRUE(log.contains(c.logged)) << c.name;
    EXPECT_EQ(DBUtil::pDB != nullptr, c.databaseOpen);
    DBUtil::getPoemData(1);
    // The query is made with the database closed as well; it must then leave the table empty
    // instead of failing.
    EXPECT_EQ(DBUtil::m_poemTableData.empty(), !c.databaseOpen);
    ASSERT_NE(g_strdic, nullptr);
    // The dictionary object has to exist even without its file, as asserted above; what goes
    // missing is the text of a key.
    EXPECT_EQ(g_dicText("zd").empty(), !c.textsPresent);
    // The start screen is up and counts no finished poems.
    EXPECT_NE(game.findByClass("StartLayer"), nullptr);
    EXPECT_NE(game.findLabel("0"), nullptr);
    game.wait(1);
}

// The name of a case becomes the end of its test's name, so it must be unique and made of letters
// and digits. The case with 4096 'x' bytes gives a file that can be read and copied but lacks the
// header SQLite looks for.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContentTest,
    ::testing::Values(
        BrokenContentCase{"MissingDatabase",
                          [](MiniContent& c, const std::string&) { c.remove("mesk"); },
                          "the packaged content database \"mesk\" cannot be read", false, true},
        BrokenContentCase{
            "DatabaseNotADatabase",
            [](MiniContent& c, const std::string&) { c.write("mesk", std::string(4096, 'x')); },
            "is not readable", false, true},
        // Where no copy can be made, the packaged database is read in place.
        BrokenContentCase{"CopyNotWritable",
                          [](MiniContent&, const std::string& data) {
                              // A directory now stands where the copy should go, so no file can be
                              // created under that name.
                              std::filesystem::create_directories(data + "/vaho");
                          },
                          "reading the packaged", true, true},
        BrokenContentCase{"MissingDictionary",
                          [](MiniContent& c, const std::string&) { c.remove("strData.xml"); },
                          "strData.xml", true, false}),
    [](const ::testing::TestParamInfo<BrokenContentCase>& info) { return info.param.name; });

}  // namespace
