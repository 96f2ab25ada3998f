/*
 * Checks how the player's progress travels between the global record g_userData and the settings
 * store. Most tests fill the record or the store, save or relaunch, and compare the other side; a
 * relaunch loads the record anew from what was stored. Others write raw rows with SQLite, make a
 * chosen file write fail, deny writing or damage the store file, to show which progress survives
 * and what the player is told. In the store, grades and poems count from 1, while the record's
 * vectors count from 0.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/sprite.h"
#include "engine/store/settings_store.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/dialogs/save_failed_notice.h"
#include "game/screens/list_layer.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/support/failing_vfs.h"

namespace {

using game_test::GameSession;

// key=value for every stored key, ordered by key; bools as true/false.
std::vector<std::string> stored(const GameSession& game) {
    std::vector<std::string> out;
    for (const auto& e : game.settingsEntries()) {
        // The store gives numbers for both types, so the type decides the spelling: a bool 1
        // becomes "GoodMark_Flag=true", an int 77 becomes "All_Score=77".
        const bool isBool = e.type == engine::SettingsStore::Type::Bool;
        out.push_back(e.key + "=" +
                      (isBool ? (e.value ? "true" : "false") : std::to_string(e.value)));
    }
    return out;
}

class UserDataTest : public ::testing::Test {
  protected:
    // Declared before the session, so the files are there when it launches and are removed after
    // it has ended.
    game_test::MiniContent content;
    GameSession game{content.dir()};
};

TEST_F(UserDataTest, FirstRunHasOnePlayablePoemPerGradeNoStarsAndFiftyPoints) {
    ASSERT_EQ(g_userData.stages.size(), 4u);
    // Poems in grades 1 to 4. The limits in the clamping test further down follow from these
    // sizes.
    const std::size_t poems[] = {80, 93, 101, 101};
    for (std::size_t g = 0; g < 4; ++g) {
        const StageSavaData& stage = g_userData.stages[g];
        EXPECT_EQ(stage.questions.size(), poems[g]);
        EXPECT_EQ(stage.enableQuestionNum, 1);
        EXPECT_EQ(stage.starNum, 0);
        for (const QuestionSaveData& q : stage.questions) {
            EXPECT_EQ(q.starNum, 0);
            EXPECT_TRUE(q.text.empty());
        }
    }
    EXPECT_FALSE(g_userData.bGoodMark);
    EXPECT_EQ(g_userData.allScore, 50);
    EXPECT_EQ(g_userData.clsrwPassNum, 1);
    EXPECT_EQ(g_userData.ggxsPassNum, 1);
    EXPECT_EQ(g_userData.ddrlPassNum, 1);
    // Reading the defaults writes nothing.
    EXPECT_TRUE(stored(game).empty());
}

// The score, the pass numbers and the good mark are read whenever they are stored. The keys of a
// grade count only together with the flag Orsek_Data_Existed: without it the stored 9, 11 and 3
// are ignored and the defaults 1, 0 and 0 stand.
TEST_F(UserDataTest, GradeKeysAreReadOnlyOnceAPassWasSaved) {
    engine::SettingsStore& store = engine::settings();
    store.setInt("All_Score", 120);
    store.setInt("DDRL_PASSNUM", 4);
    store.setInt("GGXS_PASSNUM", 6);
    store.setInt("CLSRW_PASSNUM", 8);
    store.setBool("GoodMark_Flag", true);
    store.setInt("2_EnableQuestionNum", 9);
    store.setInt("2_StarNum", 11);
    store.setInt("2_3_StarNum", 3);
    game.relaunch();

    EXPECT_EQ(g_userData.allScore, 120);
    EXPECT_EQ(g_userData.ddrlPassNum, 4);
    EXPECT_EQ(g_userData.ggxsPassNum, 6);
    EXPECT_EQ(g_userData.clsrwPassNum, 8);
    EXPECT_TRUE(g_userData.bGoodMark);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 1);
    EXPECT_EQ(g_userData.stages[1].starNum, 0);
    EXPECT_EQ(g_userData.stages[1].questions[2].starNum, 0);

    // The grade rows are still in the store from before; setting the flag is enough to bring them
    // in. "2_3_StarNum" lands in stages[1].questions[2], and grade 1, which has no rows, stays at
    // its default.
    engine::settings().setBool("Orsek_Data_Existed", true);
    game.relaunch();
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 9);
    EXPECT_EQ(g_userData.stages[1].starNum, 11);
    EXPECT_EQ(g_userData.stages[1].questions[2].starNum, 3);
    EXPECT_EQ(g_userData.stages[0].enableQuestionNum, 1);
    // The record keeps its own size whatever the store holds.
    EXPECT_EQ(g_userData.stages.size(), 4u);
}

TEST_F(UserDataTest, SavingAPoemWritesExactlyItsFiveKeysAndReadsBack) {
    g_userData.stages[2].questions[6].starNum = 2;
    g_userData.stages[2].enableQuestionNum = 8;
    g_userData.stages[2].starNum = 5;
    g_userData.allScore = 77;
    // Grade and poem are given from 1, so (3, 7) saves stages[2].questions[6], set above.
    g_savePassUserData(3, 7);
    // Compared as the full content of the store, ordered by key: the digit in "3_7" sorts before
    // the capital letter in "3_E".
    EXPECT_EQ(stored(game),
              (std::vector<std::string>{"3_7_StarNum=2", "3_EnableQuestionNum=8", "3_StarNum=5",
                                        "All_Score=77", "Orsek_Data_Existed=true"}));

    game.relaunch();
    EXPECT_EQ(g_userData.stages[2].questions[6].starNum, 2);
    EXPECT_EQ(g_userData.stages[2].enableQuestionNum, 8);
    EXPECT_EQ(g_userData.stages[2].starNum, 5);
    EXPECT_EQ(g_userData.allScore, 77);
}

// Grade 5 lies past the four grades, poem 81 past the 80 of grade 1, and 0 below the first of
// either. Not even the score or the flag may be written for these.
TEST_F(UserDataTest, SavingOutsideTheRecordWritesNothing) {
    store_test::LogCapture log;
    g_savePassUserData(5, 1);
    g_savePassUserData(1, 81);
    g_savePassUserData(0, 0);
    EXPECT_TRUE(stored(game).empty());
    EXPECT_TRUE(log.contains("no poem 81 in grade 1"));
}

// The keys are the store's entire content after the save, so an extra key fails the case just as a
// missing one does.
struct SaveCase {
    const char* name;
    std::function<void()> save;
    std::vector<std::string> keys;
};

TEST(UserDataSaveTest, EachSaveWritesItsOwnKeys) {
    const SaveCase cases[] = {
        {"score", g_saveUserScore, {"All_Score=61"}},
        {"good mark", g_saveGoodMarkFlag, {"GoodMark_Flag=true"}},
        {"riddle", g_clsrw_saveUserData, {"All_Score=61", "CLSRW_PASSNUM=3"}},
        {"fill-in", g_ggxs_saveUserData, {"All_Score=61", "GGXS_PASSNUM=4"}},
        {"quiz", g_ddrl_saveUserData, {"All_Score=61", "DDRL_PASSNUM=5"}},
    };
    game_test::MiniContent content;
    for (const SaveCase& c : cases) {
        // A new session for each case, so keys saved by the case before don't mix with its own.
        // All the fields are changed below, which would expose a save that writes more than its
        // share.
        GameSession game(content.dir());
        g_userData.allScore = 61;
        g_userData.bGoodMark = true;
        g_userData.clsrwPassNum = 3;
        g_userData.ggxsPassNum = 4;
        g_userData.ddrlPassNum = 5;
        c.save();
        EXPECT_EQ(stored(game), c.keys) << c.name;
    }
}

// A save operation of the game, the record it leaves and how to read that record back.
struct InterruptedSaveCase {
    const char* name;
    // Puts values derived from the number into the record and saves them, so one small number
    // stands for a complete result.
    std::function<void(int)> setAndSave;
    // Takes the same offsets off again: a result saved whole reads back as the same number in each
    // place.
    std::function<std::vector<int>()> read;
};

// Saves result 1, then makes the nth file write fail while result 2 is saved, for n from 1 to 12.
// After a relaunch the values must all be 1 or all be 2. For a poem, 2 means 2 stars, 9 playable
// poems, 12 grade stars and a score of 102, read back as {2, 2, 2, 2}; a mix such as {2, 1, 2, 1}
// would be a save torn in half.
TEST(UserDataSaveTest, ASaveStoppedAtAnyWriteLeavesTheOldResultWhole) {
    // A reference into the global record, so the functions below see the values that a relaunch
    // has loaded.
    auto& poem = g_userData.stages;
    const InterruptedSaveCase cases[] = {
        {"poem result",
         [&](int v) {
             poem[2].questions[6].starNum = v;
             poem[2].enableQuestionNum = 7 + v;
             poem[2].starNum = 10 + v;
             g_userData.allScore = 100 + v;
             g_savePassUserData(3, 7);
         },
         [&] {
             return std::vector<int>{poem[2].questions[6].starNum, poem[2].enableQuestionNum - 7,
                                     poem[2].starNum - 10, g_userData.allScore - 100};
         }},
        {"quiz pass",
         [](int v) {
             g_userData.allScore = 100 + v;
             g_userData.ddrlPassNum = 1 + v;
             g_ddrl_saveUserData();
         },
         [] {
             return std::vector<int>{g_userData.allScore - 100, g_userData.ddrlPassNum - 1};
         }},
    };
    game_test::MiniContent content;
    // Set up before the sessions that open their stores through it, and gone after them.
    test_support::FailingVfs vfs;
    for (const InterruptedSaveCase& c : cases) {
        bool sawOld = false;
        for (int n = 1; n <= 12; ++n) {
            GameSession game(content.dir());
            c.setAndSave(1);
            // Armed after the first save, so that result 1 is already stored when writes start to
            // be counted.
            test_support::FailingVfs::arm(n, test_support::FailingVfs::Action::Fail);
            c.setAndSave(2);
            // The shutdown runs with the failure still armed, which covers writes made while
            // closing. It is disarmed before the relaunch, so that reading back is not disturbed.
            game.shutdown();
            test_support::FailingVfs::disarm();
            game.relaunch();
            const std::vector<int> read = c.read();
            // Compared value by value: GCC 12 at -O2 takes a temporary vector here for a free of
            // a non-heap pointer and stops the release build.
            const auto all = [&read](int v) {
                return std::all_of(read.begin(), read.end(), [v](int x) { return x == v; });
            };
            const bool old = all(1);
            const bool saved = all(2);
            EXPECT_TRUE(old || saved) << c.name << ", failing from write " << n;
            sawOld = sawOld || old;
        }
        // At least one n must have lost the second save; otherwise the failure never struck and
        // the checks above proved nothing.
        EXPECT_TRUE(sawOld) << c.name;
    }
}

// Writes rows straight into the store file of a session that is shut down, as another
// program or a damaged disk would: `values` is SQL, e.g. "('All_Score', 'int', 1e300)".
void storeRaw(GameSession& game, const std::string& values) {
    // The session lets go of the store first, so the rows are not written underneath an open game;
    // the relaunch at the end loads them into the record.
    game.shutdown();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(game.dataFile("settings.db").c_str(), &db), SQLITE_OK);
    // REPLACE lets a test overwrite a key that is already stored.
    const std::string sql = "INSERT OR REPLACE INTO settings (key, type, value) VALUES " + values;
    char* error = nullptr;
    // The error text is allocated by SQLite and has to be given back with sqlite3_free, which
    // accepts null when there was no error.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
    game.relaunch();
}

struct StoredValueCase {
    const char* key;
    const char* stored;  // an SQL value
    // Called after the relaunch, so it reads what the launch made of the stored value.
    std::function<int()> field;
    int expected;
};

TEST_F(UserDataTest, StoredValuesAreClampedIntoWhatTheGameCanUse) {
    const auto& stages = g_userData.stages;
    // The indexes are captured by copy because the returned function outlives this call;
    // references to g and n would dangle.
    auto poem = [&](std::size_t g, std::size_t n) {
        return [&, g, n] { return stages[g].questions[n].starNum; };
    };
    auto enabled = [&](std::size_t g) { return [&, g] { return stages[g].enableQuestionNum; }; };
    auto gradeStars = [&](std::size_t g) { return [&, g] { return stages[g].starNum; }; };
    auto score = [] { return g_userData.allScore; };
    auto quiz = [] { return g_userData.ddrlPassNum; };
    auto fillIn = [] { return g_userData.ggxsPassNum; };
    auto riddle = [] { return g_userData.clsrwPassNum; };
    auto goodMark = [] { return g_userData.bGoodMark ? 1 : 0; };
    // A grade's playable number runs from 1 to one past its last poem: 81 for 80 poems, while 102
    // is kept for 101. Grade stars stop at three per poem, 80 * 3 = 240. Fractions are cut, so 2.9
    // gives 2 and 120.7 gives 120. Text holding a number is read as that number, and text without
    // one gives the default, which is 50 for the score and 1 for a pass.
    const StoredValueCase cases[] = {
        {"1_EnableQuestionNum", "2147483647", enabled(0), 81},
        {"1_EnableQuestionNum", "1e300", enabled(0), 81},
        {"2_EnableQuestionNum", "0", enabled(1), 1},
        {"2_EnableQuestionNum", "-2147483648", enabled(1), 1},
        {"3_EnableQuestionNum", "'many'", enabled(2), 1},
        {"4_EnableQuestionNum", "' 12 '", enabled(3), 12},
        {"4_EnableQuestionNum", "102", enabled(3), 102},
        {"1_StarNum", "2147483647", gradeStars(0), 240},
        {"2_StarNum", "-5", gradeStars(1), 0},
        {"2_StarNum", "2.9", gradeStars(1), 2},
        {"1_1_StarNum", "2147483647", poem(0, 0), 3},
        {"1_2_StarNum", "-2147483648", poem(0, 1), 0},
        {"4_101_StarNum", "x'ff'", poem(3, 100), 0},
        {"All_Score", "-2147483648", score, 0},
        {"All_Score", "2147483647", score, kMostScore},
        {"All_Score", "-1e300", score, 0},
        {"All_Score", "'abc'", score, 50},
        {"All_Score", "120.7", score, 120},
        {"DDRL_PASSNUM", "-2147483648", quiz, 1},
        {"DDRL_PASSNUM", "0", quiz, 1},
        {"DDRL_PASSNUM", "'text'", quiz, 1},
        {"DDRL_PASSNUM", "81", quiz, kDdrlPassCount},
        {"GGXS_PASSNUM", "2147483647", fillIn, kGgxsPassCount},
        {"GGXS_PASSNUM", "-1", fillIn, 1},
        {"CLSRW_PASSNUM", "163", riddle, kClsrwPassCount},
        {"CLSRW_PASSNUM", "-2147483648", riddle, 1},
        {"GoodMark_Flag", "7", goodMark, 1},
    };
    for (const StoredValueCase& c : cases) {
        // The flag goes in with each value, since the grade keys would be ignored without it. The
        // type is 'int' even for GoodMark_Flag, whose 7 must still count as true.
        storeRaw(game, std::string("('Orsek_Data_Existed', 'bool', 1), ('") + c.key + "', 'int', " +
                           c.stored + ")");
        EXPECT_EQ(c.field(), c.expected) << c.key << " = " << c.stored;
        // Reading writes nothing back.
        EXPECT_EQ(engine::settings().failedCommits(), 0);
        // Puts the key back to 1, which is in range for each of these fields, so an extreme value
        // doesn't carry over into the next case.
        storeRaw(game, std::string("('") + c.key + "', 'int', 1)");
    }
}

// Loads the largest and smallest ints for the whole progress at once, then builds the screens that
// turn these numbers into nodes, lists and images.
TEST_F(UserDataTest, ExtremeStoredProgressOpensEveryScreenAndCountsSanely) {
    std::string rows = "('Orsek_Data_Existed', 'bool', 1), ('All_Score', 'int', 2147483647)";
    for (const char* pass : {"DDRL_PASSNUM", "GGXS_PASSNUM", "CLSRW_PASSNUM"})
        rows += std::string(", ('") + pass + "', 'int', -2147483648)";
    for (int g = 1; g <= 4; ++g) {
        const std::string grade = std::to_string(g);
        rows += ", ('" + grade + "_EnableQuestionNum', 'int', 2147483647)";
        rows += ", ('" + grade + "_StarNum', 'int', -2147483648)";
        rows += ", ('" + grade + "_1_StarNum', 'int', 2147483647)";
    }
    storeRaw(game, rows);
    // Each playable number is cut to one past the grade's last poem, and the finished count has to
    // end at the poems there are, 375 in total.
    EXPECT_EQ(g_finishedPoemCount(), 80 + 93 + 101 + 101);

    engine::Director& director = engine::Director::get();
    for (int mode : {2, 3, 4}) {
        director.replaceScene(g_createLevelMapScene(mode));
        game.wait(0.1);
        EXPECT_NE(game.findByClass("LevelView"), nullptr) << "mode " << mode;
    }
    for (int grade = 1; grade <= 4; ++grade) {
        auto scene = engine::Scene::create();
        scene->addChild(ListLayer::create(grade));
        director.replaceScene(scene);
        game.wait(0.1);
        EXPECT_NE(game.findByClass("ListLayer"), nullptr) << "grade " << grade;
    }
    auto scene = engine::Scene::create();
    scene->addChild(SelectPassLayer::create());
    director.replaceScene(scene);
    game.wait(0.1);
    // A negative number reaching a screen would show up as a minus sign in the name of an image,
    // so no sprite's image name may contain one.
    for (engine::Node* node : game.nodes()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite) {
            EXPECT_EQ(sprite->imageName().find("-"), std::string::npos) << sprite->imageName();
        }
    }

    // A gain at the top stays at the top, in the record and in the store.
    g_userData.allScore += 50;
    g_saveUserScore();
    EXPECT_EQ(g_userData.allScore, kMostScore);
    EXPECT_EQ(engine::settings().getInt("All_Score", 0), kMostScore);
}

// Stores 321, reopens the store read-only and tries to save 326. The old score must still be
// shown, and the notice must wait for the first save that is really lost, appear once per run and
// return after a relaunch.
TEST(UserDataStoreTest, AStoreThatCannotBeWrittenIsReadAndTheFirstLostSaveIsTold) {
    game_test::MiniContent content;
    test_support::FailingVfs vfs;
    // One folder for all the sessions below, so each finds the store that the previous one left.
    store_test::TempDir data;
    const std::string dataDir = data.path().string();
    {
        GameSession first(content.dir(), dataDir);
        g_userData.allScore = 321;
        g_ddrl_saveUserData();
        first.shutdown();
        // Switched between the two sessions, because the store has to be opened under the
        // restriction to come up read-only.
        test_support::FailingVfs::setAccess(test_support::FailingVfs::Access::ReadOnly);
        GameSession game(content.dir(), dataDir);
        EXPECT_EQ(engine::settings().mode(), engine::SettingsStore::Mode::ReadOnly);
        EXPECT_EQ(g_userData.allScore, 321) << "progress that can be read is shown";
        EXPECT_EQ(game.findSprite("save_fail.png"), nullptr) << "told before anything was lost";

        g_userData.allScore += 5;
        g_ddrl_saveUserData();
        ASSERT_NE(game.findSprite("save_fail.png"), nullptr);
        // Gives the first notice time to leave, so that a sprite found after the next save would
        // be a second one.
        game.wait(5);
        g_ddrl_saveUserData();
        EXPECT_EQ(game.findSprite("save_fail.png"), nullptr) << "told twice";
        // A new run tells again.
        game.relaunch();
        g_ddrl_saveUserData();
        EXPECT_NE(game.findSprite("save_fail.png"), nullptr);
        test_support::FailingVfs::setAccess(test_support::FailingVfs::Access::Full);
    }
    // Writing is allowed again, yet the score is 321: the 326 lived in memory alone and never
    // reached the file.
    GameSession after(content.dir(), dataDir);
    EXPECT_EQ(g_userData.allScore, 321);
}

// First makes sure that neither a new store nor a sound one brings up the notice. Then the closed
// file is damaged, and the next launch must recover the score from it, show the notice over the
// start screen and take it away again.
TEST(UserDataStoreTest, AStoreDamagedPastItsSalvageIsToldOnceOverTheFirstScreen) {
    game_test::MiniContent content;
    store_test::TempDir data;
    const std::string dataDir = data.path().string();
    {
        GameSession first(content.dir(), dataDir);
        EXPECT_EQ(first.findSprite("save_damaged.png"), nullptr) << "told of a new store";
        g_userData.allScore = 321;
        g_ddrl_saveUserData();
        first.relaunch();
        EXPECT_EQ(first.findSprite("save_damaged.png"), nullptr) << "told of a sound store";
    }
    // The header's schema format: SQLite refuses the whole file, so no walk of the table can
    // vouch for every row; the rows are read off the file's pages.
    std::string bytes = data.read("settings.db");
    // Keeps the replacement inside the file. Four bytes are exchanged for four, so the length and
    // the pages behind the header stay as they were.
    ASSERT_GT(bytes.size(), 48u);
    bytes.replace(44, 4, "ZZZZ");
    data.write("settings.db", bytes);

    GameSession game(content.dir(), dataDir);
    EXPECT_TRUE(game.launched());
    EXPECT_EQ(g_userData.allScore, 321) << "what the salvage found is shown";
    engine::Sprite* notice = game.findSprite("save_damaged.png");
    ASSERT_NE(notice, nullptr);
    // The tag is this notice's own, while the z-order is shared with the notice of a failed save.
    EXPECT_EQ(notice->tag(), kProgressDamagedNoticeTag);
    EXPECT_EQ(notice->localZOrder(), kSaveFailedNoticeZOrder) << "over the screen";
    EXPECT_NE(game.findByClass("StartLayer"), nullptr) << "over the first screen";
    game.wait(5);
    EXPECT_EQ(game.findSprite("save_damaged.png"), nullptr) << "gone after a moment";

    // The salvaged store opens sound: told once.
    game.relaunch();
    EXPECT_EQ(game.findSprite("save_damaged.png"), nullptr) << "told twice";
    EXPECT_EQ(g_userData.allScore, 321);
}

}  // namespace
