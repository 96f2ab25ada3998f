// A player who knows every line: from the start screen into the fill-in map, then all 100
// passes one after another through each finish dialog's next button, spelling each answer,
// read from the shipped content on its own, by reading the characters off the tiles on screen.
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/scroll_view.h"
#include "game/dialogs/simple_dlg_layer.h"
#include "game/screens/level_view.h"
#include "game/screens/select_game.h"
#include "game/screens/start_layer.h"
#include "tests/game/fillin_test_support.h"

namespace {

struct ShippedRow {
    std::string title;
    std::string author;
    std::string answer;
};

std::vector<ShippedRow> readShippedRows(const std::string& path) {
    std::vector<ShippedRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select title, author, answer from ggxs_tb order by rowid", -1, &stmt,
                       nullptr);
    auto text = [&](int column) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) rows.push_back({text(0), text(1), text(2)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

class FillInBotTest : public fillin_test::FillInTest {
  protected:
    void SetUp() override {}

    // The tiles on screen, as a player sees them: each item of the tile menu with the
    // character its label shows.
    std::vector<std::pair<engine::Node*, std::string>> tilesOnScreen() const {
        std::vector<std::pair<engine::Node*, std::string>> out;
        engine::Node* menu = layer()->getChildByTag(ggxs_GameLayer::kOptionMenuTag);
        if (!menu) return out;
        for (const auto& item : menu->children()) {
            auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(Box::kCharLabelTag));
            if (label) out.emplace_back(item.get(), label->string());
        }
        return out;
    }

    // Taps a tile for each character of the answer, never the same tile twice.
    void spellFromScreen(const std::string& answer) {
        const auto onScreen = tilesOnScreen();
        std::set<engine::Node*> used;
        for (std::size_t i = 0; i + 3 <= answer.size(); i += 3) {
            const std::string zi = answer.substr(i, 3);
            engine::Node* pick = nullptr;
            for (const auto& [tile, text] : onScreen) {
                if (text == zi && !used.count(tile)) {
                    pick = tile;
                    break;
                }
            }
            ASSERT_NE(pick, nullptr) << "no tile shows character " << i / 3 << " of the answer";
            used.insert(pick);
            game().tap(pick->worldAnchorPosition());
        }
    }

    // The rating prompt may follow any finish dialog from pass 5 on; the bot declines it.
    void declineRatingIfAsked() {
        auto* prompt =
            dynamic_cast<SimpleDlgLayer*>(layer()->getChildByTag(ggxs_GameLayer::kGoodMarkDlgTag));
        if (!prompt) return;
        game().wait(0.4);  // it slides up into place
        engine::Vec2 cancel{-1, -1};
        for (const auto& child : prompt->buttonMenu()->children()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child.get());
            if (item && game_test::GameSession::normalPicture(*item) == "goodmark_cancel.png")
                cancel = item->worldAnchorPosition();
        }
        game().tap(cancel);
        game().wait(0.1);
        ASSERT_EQ(layer()->getChildByTag(ggxs_GameLayer::kGoodMarkDlgTag), nullptr);
    }
};

TEST_F(FillInBotTest, PlaysEveryPassSpellingEachAnswerOffTheTiles) {
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    const std::vector<ShippedRow> shipped = readShippedRows(assets + "/mesk");
    ASSERT_EQ(shipped.size(), 100u);

    game_ = std::make_unique<game_test::GameSession>(assets);
    game().wait(3);
    game().tap(StartLayer::kStartX, StartLayer::kStartY);
    game().waitForFade();
    game().tap(SelectGame::modePosition(1));
    game().waitForFade();
    auto* map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->mode, 2);
    game().tap(map->getScrollView()->container()->getChildByTag(0)->worldAnchorPosition());
    game().platform().frames(3);
    ggxs_GameLayer* pass = layer();
    ASSERT_NE(pass, nullptr);

    int score = g_userData.allScore;
    for (int p = 1; p <= 100; ++p) {
        SCOPED_TRACE("pass " + std::to_string(p));
        const ShippedRow& row = shipped[static_cast<std::size_t>(p - 1)];
        ASSERT_EQ(layer(), pass);
        ASSERT_EQ(pass->passNum, p);
        settleTiles();
        spellFromScreen(row.answer);

        ggxs_FinishDlgLayer* done = dialog();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->para.bGameOver, 0);
        EXPECT_EQ(done->para.poemRow.title, row.title);
        EXPECT_EQ(done->para.poemRow.author, row.author);
        EXPECT_GE(done->para.leftTime, 15);
        EXPECT_EQ(done->starNum, 3);
        EXPECT_EQ(done->score, 6);
        score += 6;
        EXPECT_EQ(g_userData.allScore, score);
        EXPECT_EQ(storedInt("All_Score"), score);
        EXPECT_EQ(g_userData.ggxsPassNum, std::min(p + 1, 100));
        EXPECT_EQ(storedInt("GGXS_PASSNUM"), std::min(p + 1, 100));
        ASSERT_EQ(dialogButton(2)->isVisible(), p < 100);

        waitForDialog();
        declineRatingIfAsked();
        if (p < 100) {
            pressDialogButton(2);
            game().wait(0.6);
        }
    }

    // Return: the map shows every level open, on the last page.
    pressDialogButton(0);
    game().wait(1.0);
    map = dynamic_cast<LevelView*>(game().findByClass("LevelView"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, 2);
    EXPECT_EQ(map->curPage, 4);
    for (int i = 0; i < 100; ++i) {
        auto* tile = dynamic_cast<LsTouch*>(map->getScrollView()->container()->getChildByTag(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getDisplay()->imageName(), "level/unlock_level.png") << i;
    }
}

}  // namespace
