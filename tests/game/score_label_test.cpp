// The total score beside its coin on the screens that show it, from two digits to the seven
// the store allows, in the shipped pictures and fonts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/screens/level_view.h"
#include "game/screens/list_layer.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "tests/game/game_session.h"

namespace {

using game_test::GameSession;

enum class Screen { Poem, Quiz, Riddle };

struct Room {
    float coinRight;  // where the coin before the score ends
    float end;        // where the score must end at the latest
};

class ScoreLabelTest : public ::testing::TestWithParam<Screen> {
  protected:
    // Start, a mode, and its first pass, tapped as a player does.
    void openFirstPass(Screen screen) {
        game_->wait(3);
        game_->tap(StartLayer::kStartX, StartLayer::kStartY);
        game_->waitForFade();
        if (screen == Screen::Poem) {
            game_->tap(SelectGame::modePosition(0));
            game_->waitForFade();
            game_->tap(SelectPassLayer::gradePosition(0));
            game_->waitForFade();
            auto* list = dynamic_cast<ListLayer*>(game_->findByClass("ListLayer"));
            ASSERT_NE(list, nullptr);
            const engine::Rect first = list->table->cellRect(0);
            game_->tap(list->table->container()->convertToWorldSpace({first.midX(), first.midY()}));
            game_->platform().frames(3);
            for (int page = 0; page < 4; ++page) game_->tap(360, 640);  // the help pages
        } else {
            game_->tap(SelectGame::modePosition(screen == Screen::Quiz ? 2 : 3));
            game_->waitForFade();
            auto* map = dynamic_cast<LevelView*>(game_->findByClass("LevelView"));
            ASSERT_NE(map, nullptr);
            game_->tap(map->getScrollView()->container()->getChildByTag(0)->worldAnchorPosition());
        }
        game_->platform().frames(3);
    }

    std::unique_ptr<GameSession> game_;
};

TEST_P(ScoreLabelTest, AScoreOfAnyLengthStandsClearOfTheCoin) {
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    const Screen screen = GetParam();
    engine::textureCache().clear();  // no placeholder left by an earlier session of the program
    game_ = std::make_unique<GameSession>(assets);
    ASSERT_NO_FATAL_FAILURE(openFirstPass(screen));

    // Where the score is laid out, and the room it has.
    engine::Node* layer = nullptr;
    engine::Vec2 laidOut;
    Room room{};
    std::function<void()> update;
    int labelTag = 0;
    if (screen == Screen::Riddle) {
        auto* riddle = dynamic_cast<clsrw_GameLayer*>(game_->findByClass("clsrw_GameLayer"));
        ASSERT_NE(riddle, nullptr);
        ASSERT_NE(riddle->scoreBtn, nullptr);
        const engine::Rect pill = riddle->scoreBtn->boundingBox();
        // Its picture draws the coin in its left end: centred h/2 + 2 in, radius h/2 - 10.
        room = {pill.minX() + pill.size.height - 8, pill.maxX()};
        laidOut = riddle->scoreBtn->position() + engine::Vec2{30, -10};
        layer = riddle;
        labelTag = clsrw_GameLayer::kScoreLabelTag;
        update = [riddle] { riddle->updateLabels(); };
    } else {
        auto* play = dynamic_cast<GameLayer*>(game_->findByClass("GameLayer"));
        ASSERT_NE(play, nullptr);
        ASSERT_EQ(play->bIsPoemQuestionByPassNum(), screen == Screen::Quiz);
        engine::Node* coin = play->getChildByTag(GameLayer::kGoldIconTag);
        ASSERT_NE(coin, nullptr);
        room = {coin->boundingBox().maxX(), 720};
        laidOut = {screen == Screen::Quiz ? 490.0f : 470.0f, 1245};
        layer = play;
        labelTag = GameLayer::kScoreLabelTag;
        update = [play] { play->updateLabels(); };
    }

    for (int score : {0, 37, 9999, 99999, 999999, 9999999}) {
        SCOPED_TRACE("score " + std::to_string(score));
        g_userData.allScore = score;
        update();
        auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(labelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), std::to_string(score));
        const engine::Rect box = label->boundingBox();
        EXPECT_GE(box.minX(), room.coinRight + 3);
        EXPECT_LE(box.maxX(), room.end - 3);
        EXPECT_FLOAT_EQ(label->positionY(), laidOut.y);
        // Still readable: no smaller than two thirds of its size.
        EXPECT_GE(label->scaleX(), 0.66f);
        EXPECT_FLOAT_EQ(label->scaleX(), label->scaleY());
        if (score < 1000) {
            // A short score keeps its place and size.
            EXPECT_EQ(label->position(), laidOut);
            EXPECT_FLOAT_EQ(label->scaleX(), 1);
        }
    }
}

// The points of a solved poem are the moves left, often two digits (fewer than the 72 tiles of
// the largest board); they ride on a plate whose picture draws a coin in its left end.
TEST(FinishDlgPointsTest, ThePointsStandClearOfThePlatesCoin) {
    const std::string assets = game_test::builtAssetsDir();
    if (assets.empty()) GTEST_SKIP() << "no built content";
    engine::textureCache().clear();  // no placeholder left by an earlier session of the program
    GameSession game(assets);
    game.wait(3);
    game.tap(StartLayer::kStartX, StartLayer::kStartY);
    game.waitForFade();
    game.tap(SelectGame::modePosition(0));
    game.waitForFade();
    game.tap(SelectPassLayer::gradePosition(0));
    game.waitForFade();
    auto* list = dynamic_cast<ListLayer*>(game.findByClass("ListLayer"));
    ASSERT_NE(list, nullptr);
    const engine::Rect first = list->table->cellRect(0);
    game.tap(list->table->container()->convertToWorldSpace({first.midX(), first.midY()}));
    game.platform().frames(3);
    auto* play = dynamic_cast<GameLayer*>(game.findByClass("GameLayer"));
    ASSERT_NE(play, nullptr);

    for (int points : {0, 7, 12, 40, 71}) {
        SCOPED_TRACE("points " + std::to_string(points));
        play->removeChildByTag(GameLayer::kFinishDlgTag);
        play->leftStep = points;
        play->showFinishDlg();
        engine::Node* dlg = play->getChildByTag(GameLayer::kFinishDlgTag);
        ASSERT_NE(dlg, nullptr);
        engine::Sprite* plate = nullptr;
        for (engine::Node* node : game.nodes())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(node);
                sprite && sprite->imageName() == "jinbi.png")
                plate = sprite;
        ASSERT_NE(plate, nullptr);
        engine::Label* label = nullptr;
        for (const auto& child : plate->parent()->children())
            if (auto* l = dynamic_cast<engine::Label*>(child.get())) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), std::to_string(points));
        const engine::Rect coinPlate = plate->boundingBox();
        // Its coin: centred h/2 in from the left, radius h/2 - 9.
        const float coinRight = coinPlate.minX() + coinPlate.size.height - 9;
        const engine::Rect box = label->boundingBox();
        EXPECT_GE(box.minX(), coinRight + 3);
        EXPECT_LE(box.maxX(), coinPlate.maxX() - 3);
        EXPECT_FLOAT_EQ(label->positionY(), 30);
        EXPECT_FLOAT_EQ(label->scaleX(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScoreLabelTest,
                         ::testing::Values(Screen::Poem, Screen::Quiz, Screen::Riddle),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             switch (info.param) {
                                 case Screen::Poem:
                                     return std::string("PoemBar");
                                 case Screen::Quiz:
                                     return std::string("QuizBar");
                                 case Screen::Riddle:
                                     return std::string("RiddleScoreButton");
                             }
                             return std::string();
                         });

}  // namespace
