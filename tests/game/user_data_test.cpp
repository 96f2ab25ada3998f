#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "game/app/globals.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"
#include "tests/support/failing_vfs.h"

namespace {

using game_test::GameSession;

// key=value for every stored key, ordered by key; bools as true/false.
std::vector<std::string> stored(const GameSession& game) {
    std::vector<std::string> out;
    for (const auto& e : game.settingsEntries()) {
        const bool isBool = e.type == engine::SettingsStore::Type::Bool;
        out.push_back(e.key + "=" +
                      (isBool ? (e.value ? "true" : "false") : std::to_string(e.value)));
    }
    return out;
}

class UserDataTest : public ::testing::Test {
  protected:
    game_test::MiniContent content;
    GameSession game{content.dir()};
};

TEST_F(UserDataTest, FirstRunHasOnePlayablePoemPerGradeNoStarsAndFiftyPoints) {
    ASSERT_EQ(g_userData.stages.size(), 4u);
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
    g_savePassUserData(3, 7);
    EXPECT_EQ(stored(game),
              (std::vector<std::string>{"3_7_StarNum=2", "3_EnableQuestionNum=8", "3_StarNum=5",
                                        "All_Score=77", "Orsek_Data_Existed=true"}));

    game.relaunch();
    EXPECT_EQ(g_userData.stages[2].questions[6].starNum, 2);
    EXPECT_EQ(g_userData.stages[2].enableQuestionNum, 8);
    EXPECT_EQ(g_userData.stages[2].starNum, 5);
    EXPECT_EQ(g_userData.allScore, 77);
}

TEST_F(UserDataTest, SavingOutsideTheRecordWritesNothing) {
    store_test::LogCapture log;
    g_savePassUserData(5, 1);
    g_savePassUserData(1, 81);
    g_savePassUserData(0, 0);
    EXPECT_TRUE(stored(game).empty());
    EXPECT_TRUE(log.contains("no poem 81 in grade 1"));
}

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
    std::function<void(int)> setAndSave;
    std::function<std::vector<int>()> read;
};

TEST(UserDataSaveTest, ASaveStoppedAtAnyWriteLeavesTheOldResultWhole) {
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
    test_support::FailingVfs vfs;
    for (const InterruptedSaveCase& c : cases) {
        bool sawOld = false;
        for (int n = 1; n <= 12; ++n) {
            GameSession game(content.dir());
            c.setAndSave(1);
            test_support::FailingVfs::arm(n, test_support::FailingVfs::Action::Fail);
            c.setAndSave(2);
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
        EXPECT_TRUE(sawOld) << c.name;
    }
}

}  // namespace
