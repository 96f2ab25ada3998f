#pragma once

// Quiz passes and level maps played headless on content the test shapes: generated question
// rows ("Q<r>", options "A<r>|B<r>|C<r>", the right one r mod 3, review "R<r>"), the game's own
// launch, taps at design coordinates and virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/quiz/my_option_item.h"
#include "game/screens/level_view.h"
#include "game/screens/loading_scene.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace quiz_test {

inline const char* const kReviewHeading = "【点评】";

inline const char* const kDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>dp</key><string>【点评】</string>
<key>biaodian_ju</key><string>。</string>
<key>biaodian_dou</key><string>，</string>
</dict></plist>)";

// Replaces the question table with `count` generated rows, in pass order.
inline std::string questionRowsSql(int count) {
    std::string sql = "delete from question_tb;";
    if (count > 0) {
        sql += "with recursive n(r) as (select 0 union all select r + 1 from n where r < " +
               std::to_string(count - 1) +
               ") insert into question_tb select 'Q' || r, 'A' || r || '|B' || r || '|C' || r, "
               "cast(r % 3 + 1 as text), 'R' || r, 1 from n;";
    }
    return sql;
}

// The option that generated row r marks as right, and one that it marks as wrong.
inline int rightOption(int row) {
    return row % 3;
}
inline int wrongOption(int row) {
    return (row + 1) % 3;
}

class QuizTest : public ::testing::Test {
  protected:
    // Shapes the content and launches the game on it. `extraSql` runs after the rows are in.
    void launch(int questionRows = 400, const std::string& extraSql = "") {
        content_.execOnDatabase(questionRowsSql(questionRows) + extraSql);
        content_.write("strData.xml", kDictionary);
        linkBuiltPictures();
        game_ = std::make_unique<game_test::GameSession>(content_.dir());
        game_->wait(0.1);
        game_->takeAudio();
        // The rating prompt now and then covers a finish dialog's buttons; these tests press
        // them, so the player has rated already.
        g_userData.bGoodMark = true;
    }
    void SetUp() override { launch(); }

    // The sheets and map pictures of the built content, when there is one, so that options and
    // tiles have their real sizes; without it the engine's placeholders stand in.
    void linkBuiltPictures() {
        const std::string built = game_test::builtAssetsDir();
        if (built.empty()) return;
        for (const char* name : {"res.plist", "res.png", "res2.plist", "res2.png", "level"}) {
            std::error_code ec;
            std::filesystem::create_symlink(std::filesystem::path(built) / name,
                                            std::filesystem::path(content_.dir()) / name, ec);
        }
    }

    game_test::GameSession& game() { return *game_; }
    engine::Node* scene() const { return engine::Director::get().runningScene(); }

    // The level map of a mode, entered as the mode screen enters it (no fade).
    LevelView* openMap(int mode) {
        engine::Director::get().replaceScene(LevelView::scene(mode).get());
        game_->wait(0.1);
        return map();
    }
    LevelView* map() const { return dynamic_cast<LevelView*>(game_->findByClass("LevelView")); }

    // Starts a pass the way the quiz map does, and lets its options fly home.
    GameLayer* startPass(int passNum, bool settle = true) {
        DBUtil::getQuestionsData();
        PassPara para{GameLayer::kQuizGrade, passNum};
        g_mainlayer = nullptr;
        engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para).get());
        for (int i = 0; i < 5 && !g_mainlayer; ++i) game_->platform().frame();
        game_->platform().frame();
        if (settle) settleOptions();
        game_->takeAudio();
        return g_mainlayer;
    }
    // The slowest option lands 0.5 s + 2.5 s after it is built.
    void settleOptions() { game_->wait(3.1); }

    GameLayer* layer() const { return g_mainlayer; }
    MyOptionItem* option(int index) const {
        engine::Node* holder = layer()->getChildByTag(GameLayer::kQuizOptionsTag);
        if (!holder) return nullptr;
        for (const auto& child : holder->children()) {
            auto* item = dynamic_cast<MyOptionItem*>(child.get());
            if (item && item->optionIndex == index) return item;
        }
        return nullptr;
    }
    int optionCount() const {
        engine::Node* holder = layer()->getChildByTag(GameLayer::kQuizOptionsTag);
        return holder ? static_cast<int>(holder->childCount()) : -1;
    }
    void tapOption(int index) {
        MyOptionItem* item = option(index);
        ASSERT_NE(item, nullptr) << "no option " << index;
        game_->tap(item->worldAnchorPosition());
    }
    // The row the current question came from, read back from its text ("Q<r>").
    int currentRow() const {
        const std::string& q = layer()->question.question;
        return q.size() > 1 && q[0] == 'Q' ? std::stoi(q.substr(1)) : -1;
    }
    void answerRight() { tapOption(rightOption(currentRow())); }
    void answerWrong() { tapOption(wrongOption(currentRow())); }

    engine::MenuItem* continueButton() const {
        engine::Node* menu = layer()->getChildByTag(GameLayer::kQuizContinueTag);
        if (!menu || menu->childCount() == 0) return nullptr;
        return dynamic_cast<engine::MenuItem*>(menu->children()[0].get());
    }
    // Lets the continue button slide in and presses it; the next question then settles.
    void pressContinue(bool settle = true) {
        game_->wait(0.35);
        engine::MenuItem* button = continueButton();
        ASSERT_NE(button, nullptr) << "no continue button";
        game_->tap(button->worldAnchorPosition());
        if (settle) settleOptions();
    }
    // Answers the current question right and continues, `count` times.
    void answerRightAndContinue(int count) {
        for (int i = 0; i < count; ++i) {
            answerRight();
            pressContinue();
        }
    }

    FinishDlgLayer* dialog() const {
        return layer()
                   ? dynamic_cast<FinishDlgLayer*>(layer()->getChildByTag(GameLayer::kFinishDlgTag))
                   : nullptr;
    }
    // The three buttons of the open dialog: return, play again, next.
    engine::MenuItem* dialogButton(int index) const {
        engine::Menu* menu = dialog()->buttonMenu();
        return dynamic_cast<engine::MenuItem*>(
            menu->children()[static_cast<std::size_t>(index)].get());
    }
    // Waits for the dialog to slide in and presses one of its buttons.
    void pressDialogButton(int index) {
        game_->wait(2.6);
        game_->tap(dialogButton(index)->worldAnchorPosition());
    }

    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const auto& event : game_->takeAudio())
            if (event.op == "effect") names.push_back(event.file);
        return names;
    }
    // A stored integer, or -1 when the key was never written.
    int storedInt(const std::string& key) const {
        for (const auto& entry : game_->settingsEntries())
            if (entry.key == key) return entry.value;
        return -1;
    }

    game_test::MiniContent content_;
    std::unique_ptr<game_test::GameSession> game_;
};

}  // namespace quiz_test
