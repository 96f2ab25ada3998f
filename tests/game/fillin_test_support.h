#pragma once

// Fill-in passes played headless on rows the test shapes: the game's own launch on a small
// content folder, taps at design coordinates on the tiles found in the scene, virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/data/db_util.h"
#include "game/dialogs/ggxs_finish_dlg_layer.h"
#include "game/modes/fillin/ggxs_box.h"
#include "game/modes/fillin/ggxs_game_layer.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/ggxs_loading_scene.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace fillin_test {

inline const char* const kDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>zw</key><string>【正文】</string>
<key>yw</key><string>【译文】</string>
<key>sx</key><string>【赏析】</string>
</dict></plist>)";

// One CJK character of the block from U+4E00.
inline std::string hanzi(int index) {
    const char32_t cp = U'\u4e00' + static_cast<char32_t>(index);
    std::string s;
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

// `count` distinct characters from `first` on.
inline std::string hanziRun(int first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += hanzi(first + i);
    return s;
}

// Row r of the generated content: texts "T<r>", "A<r>", "C<r>", "E<r>", "M<r>", "R<r>";
// even rows have 9 option characters and a 5-character answer, odd rows 12 and 7. The answer
// is the first characters of the question, whose characters are all distinct.
inline GgxsTableRow generatedRow(int r) {
    const int options = r % 2 == 0 ? 9 : 12;
    const int answer = r % 2 == 0 ? 5 : 7;
    const std::string n = std::to_string(r);
    GgxsTableRow row;
    row.title = "T" + n;
    row.author = "A" + n;
    row.question = hanziRun(r * 16, options);
    row.answer = hanziRun(r * 16, answer);
    row.content_more = "C" + n;
    row.explain = "E" + n;
    row.explain_more = "M" + n;
    row.review = "R" + n;
    return row;
}

inline std::vector<GgxsTableRow> generatedRows(int count) {
    std::vector<GgxsTableRow> rows;
    for (int r = 0; r < count; ++r) rows.push_back(generatedRow(r));
    return rows;
}

// Replaces the fill-in table with these rows, in pass order.
inline std::string rowsSql(const std::vector<GgxsTableRow>& rows) {
    std::string sql = "delete from ggxs_tb;";
    for (const GgxsTableRow& row : rows) {
        sql += "insert into ggxs_tb values ('" + row.title + "','" + row.author + "','" +
               row.question + "','" + row.answer + "','" + row.content_more + "','" + row.explain +
               "','" + row.explain_more + "','" + row.review + "');";
    }
    return sql;
}

class FillInTest : public ::testing::Test {
  protected:
    void SetUp() override { launch(generatedRows(100)); }

    // Shapes the content and launches the game on it.
    void launch(const std::vector<GgxsTableRow>& rows) {
        game_.reset();
        content_.execOnDatabase(rowsSql(rows));
        content_.write("strData.xml", kDictionary);
        linkBuiltPictures();
        ggxs_GameLayer::meanTipUseCount = 0;
        ggxs_GameLayer::titleTipUseCount = 0;
        GameLayer::adsCallCount = 0;
        game_ = std::make_unique<game_test::GameSession>(content_.dir());
        game_->wait(0.1);
        game_->takeAudio();
        game_->takeHostCalls();
        // The rating prompt now and then covers a finish dialog's buttons; these tests press
        // them, so the player has rated already.
        g_userData.bGoodMark = true;
    }

    // The pictures and sheets of the built content, when there is one, so that tiles, slots
    // and buttons have their real sizes; without it the engine's placeholders stand in.
    void linkBuiltPictures() {
        const std::string built = game_test::builtAssetsDir();
        if (built.empty()) return;
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string name = entry.path().filename().string();
            if (name == "mesk" || name == "strData.xml" || name == "tr" || name == "fonts")
                continue;
            std::error_code ec;
            fs::create_symlink(entry.path(), fs::path(content_.dir()) / name, ec);
        }
    }

    game_test::GameSession& game() { return *game_; }

    // Starts a pass the way the level map does; with `settle`, lets every tile land.
    ggxs_GameLayer* startPass(int passNum, bool settle = true) {
        if (g_userData.ggxsPassNum < passNum) g_userData.ggxsPassNum = passNum;
        DBUtil::getGgxsData(0);
        PassPara para{0, passNum};
        g_ggxs_mainlayer = nullptr;
        engine::Director::get().replaceScene(ggxs_LoadingScene::sceneWithTargetPara(para).get());
        for (int i = 0; i < 5 && !g_ggxs_mainlayer; ++i) game_->platform().frame();
        game_->platform().frame();
        if (settle) settleTiles();
        game_->takeAudio();
        game_->takeHostCalls();
        return g_ggxs_mainlayer;
    }
    // The last of twelve tiles starts to fall 2 x 0.5 + 3 x 0.18 s after the pass begins and
    // lands 0.5 s later.
    void settleTiles() { game_->wait(2.1); }

    ggxs_GameLayer* layer() const { return g_ggxs_mainlayer; }
    std::vector<ggxs_Box*> tiles() const {
        std::vector<ggxs_Box*> out;
        for (const auto& box : layer()->optBoxes) out.push_back(box.get());
        return out;
    }
    // A tile showing this character that is not selected yet, or null.
    ggxs_Box* freeTile(const std::string& zi) const {
        for (ggxs_Box* box : tiles())
            if (!box->bSelected && zi == box->zi) return box;
        return nullptr;
    }
    void tapTile(const ggxs_Box* box) { game_->tap(box->worldAnchorPosition()); }
    // Taps, one after another, a free tile for each character of `text`.
    void spell(const std::string& text) {
        for (std::size_t i = 0; i + 3 <= text.size(); i += 3) {
            ggxs_Box* box = freeTile(text.substr(i, 3));
            ASSERT_NE(box, nullptr) << "no free tile for character " << i / 3;
            tapTile(box);
        }
    }
    void spellAnswer() { spell(layer()->poemRow.answer); }

    // The answer slots on the layer, by slot index.
    std::vector<engine::Sprite*> slots() const {
        std::vector<engine::Sprite*> out;
        for (const auto& child : layer()->children()) {
            const int tag = child->tag();
            if (tag >= ggxs_GameLayer::kFirstSlotTag && tag < ggxs_GameLayer::kFirstSlotTag + 100)
                out.push_back(dynamic_cast<engine::Sprite*>(child.get()));
        }
        std::sort(out.begin(), out.end(),
                  [](engine::Node* a, engine::Node* b) { return a->tag() < b->tag(); });
        return out;
    }
    // The characters the slots show, in slot order.
    std::string slotText() const {
        std::string text;
        for (engine::Sprite* slot : slots())
            if (auto* label = dynamic_cast<engine::Label*>(
                    slot->getChildByTag(ggxs_GameLayer::kSlotLabelTag)))
                text += label->string();
        return text;
    }
    engine::ProgressTimer* bar() const {
        return dynamic_cast<engine::ProgressTimer*>(
            layer()->getChildByTag(ggxs_GameLayer::kProgressTag));
    }
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<engine::Label*>(layer()->getChildByTag(tag));
        return label ? label->string() : "<no label>";
    }

    ggxs_FinishDlgLayer* dialog() const {
        return layer() ? dynamic_cast<ggxs_FinishDlgLayer*>(
                             layer()->getChildByTag(ggxs_GameLayer::kFinishDlgTag))
                       : nullptr;
    }
    // The three buttons of the open dialog: return, play again, next.
    engine::MenuItem* dialogButton(int index) const {
        return dynamic_cast<engine::MenuItem*>(
            dialog()->buttonMenu()->children()[static_cast<std::size_t>(index)].get());
    }
    // The dialog has slid in 2.5 s after it opened.
    void waitForDialog() { game_->wait(2.6); }
    void pressDialogButton(int index) { game_->tap(dialogButton(index)->worldAnchorPosition()); }

    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const auto& event : game_->takeAudio())
            if (event.op == "effect") names.push_back(event.file);
        return names;
    }
    static int count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    std::vector<int> hostCodes() {
        std::vector<int> codes;
        for (const auto& call : game_->takeHostCalls()) codes.push_back(call.arg);
        return codes;
    }
    // A stored integer, or -1 when the key was never written.
    int storedInt(const std::string& key) const {
        for (const auto& entry : game_->settingsEntries())
            if (entry.key == key) return entry.value;
        return -1;
    }
    // Sprites showing this picture under `root`.
    int spritesNamed(engine::Node* root, const std::string& name) const {
        int n = 0;
        std::vector<engine::Node*> stack{root};
        while (!stack.empty()) {
            engine::Node* node = stack.back();
            stack.pop_back();
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->imageName() == name) ++n;
            for (const auto& child : node->children()) stack.push_back(child.get());
        }
        return n;
    }

    game_test::MiniContent content_;
    std::unique_ptr<game_test::GameSession> game_;
};

}  // namespace fillin_test
