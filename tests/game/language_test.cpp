/*
 * Checks how a locale string chooses between language type 0 and the traditional type 1, first as
 * a plain mapping and then through whole launches. The locale is global and has to be set before a
 * session is created.
 */
#include <gtest/gtest.h>

#include "game/app/app_factory.h"
#include "game/app/globals.h"
#include "game/app/language.h"
#include "game/data/db_util.h"
#include "tests/game/game_session.h"
#include "tests/game/tour_test_support.h"

namespace {

TEST(LanguageTest, TraditionalForTaiwanHongKongMacauAndHantScripts) {
    struct Case {
        const char* locale;
        int type;
    };
    // Region and script count only after "zh", so "en_TW" gives 0, and a script outranks a region,
    // so "zh-Hans-HK" gives 0. Letter case, encoding and modifier make no difference.
    const Case cases[] = {
        {"zh_TW.UTF-8", 1},
        {"zh_HK", 1},
        {"zh-MO", 1},
        {"zh_Hant", 1},
        {"zh-Hant-SG", 1},
        {"ZH_tw", 1},
        {"zh_TW.Big5@euro", 1},
        {"zh_CN.UTF-8", 0},
        {"zh_SG", 0},
        {"zh-Hans-HK", 0},
        {"zh", 0},
        {"en_US.UTF-8", 0},
        {"C", 0},
        {"", 0},
        {"en_TW", 0},
        {"ja_JP", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(g_languageTypeForLocale(c.locale), c.type) << c.locale;
}

TEST(LanguageTest, ATraditionalLocaleLaunchesTheTraditionalSet) {
    std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built assets yet";
    setGameLocale("zh_TW.UTF-8");
    {
        // The inner block ends this session before the next one launches, because both use the
        // same engine-wide state.
        game_test::GameSession game(assets);
        EXPECT_EQ(g_currLanguageType, 1);
        EXPECT_EQ(g_resdir, "tr/");
        DBUtil::getPoemData(1);
        ASSERT_FALSE(DBUtil::m_poemTableData.empty());
        EXPECT_EQ(DBUtil::m_poemTableData[0].title, "靜夜思");
        EXPECT_EQ(DBUtil::m_poemTableData[0].content,
                  "牀前明月光，|疑是地上霜。|舉頭望明月，|低頭思故鄉。");
    }
    setGameLocale("");
    game_test::GameSession game(assets);
    // The second launch has to replace the type 1 and the "tr/" folder left by the first.
    EXPECT_EQ(g_currLanguageType, 0);
    EXPECT_EQ(g_resdir, "");
}

}  // namespace
