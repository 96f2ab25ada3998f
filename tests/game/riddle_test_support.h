#pragma once

// Riddle passes played headless on a riddle dictionary the test writes: the game's own launch
// on the small content, the built pictures and fonts so that tiles, slots and labels have their
// real sizes, taps at design coordinates and virtual time.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/dialogs/clsrw_finish_dlg_layer.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_game_layer.h"
#include "game/modes/riddle/clsrw_kong_box.h"
#include "game/modes/riddle/riddle_dictionary.h"
#include "game/screens/clsrw_loading_scene.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

namespace riddle_test {

// `count` distinct characters from U+4E00 on (一, 丁, 丂 ...), none of them in an answer below.
inline std::string fillerChars(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const unsigned cp = 0x4E00u + static_cast<unsigned>(i);
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Characters of a text, 3 bytes each.
inline std::vector<std::string> chars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 3 <= text.size(); i += 3) out.push_back(text.substr(i, 3));
    return out;
}

// The first `n` characters of "春夏秋冬东南西北".
inline std::string answerOf(int n) {
    const std::string all = "春夏秋冬东南西北";
    return all.substr(0, static_cast<std::size_t>(n) * 3);
}

inline std::string plistOf(const std::map<std::string, std::string>& entries) {
    auto escape = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '&') {
                out += "&amp;";
            } else if (c == '<') {
                out += "&lt;";
            } else {
                out += c;
            }
        }
        return out;
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : entries)
        xml += "<key>" + escape(key) + "</key><string>" + escape(value) + "</string>\n";
    return xml + "</dict></plist>\n";
}

// Every riddle with its keys: pass p has a 2-character answer unless the test says otherwise,
// clues "C<p>.<k>" and the explanation "E<p>".
inline std::map<std::string, std::string> riddleEntries(
    const std::map<int, std::string>& answers = {}) {
    std::map<std::string, std::string> entries;
    for (int p = 1; p <= clsrw_dic::kPassCount; ++p) {
        auto it = answers.find(p);
        entries[clsrw_dic::answerKey(p)] = it != answers.end() ? it->second : answerOf(2);
        for (int k = 1; k <= 3; ++k)
            entries[clsrw_dic::clueKey(p, k)] = "C" + std::to_string(p) + "." + std::to_string(k);
        entries[clsrw_dic::explainKey(p)] = "E" + std::to_string(p);
    }
    return entries;
}

class RiddleTest : public ::testing::Test {
  protected:
    static constexpr engine::Vec2 kTipButton{620, 720};
    static constexpr engine::Vec2 kPaperButton{495, 720};
    static constexpr engine::Vec2 kUpButton{80, 1230};
    // The last candidate lands 1.16 s after the pass is built, and moves for 0.1 s.
    static constexpr double kArrival = 1.3;

    void SetUp() override {
        writeStrings(fillerChars(50));
        writeRiddles(riddleEntries());
        linkBuiltAssets();
        game_ = std::make_unique<game_test::GameSession>(content_.dir());
        game_->wait(0.1);
        game_->takeAudio();
        game_->takeHostCalls();
        clsrw_GameLayer::adsCallCount = 0;
    }

    void writeStrings(const std::string& confuse) {
        content_.write("strData.xml", plistOf({{"confuse_str", confuse}}));
    }
    // The play layer reads the dictionary whenever it is built, so a test may rewrite it
    // before it starts a pass.
    void writeRiddles(const std::map<std::string, std::string>& entries) {
        std::filesystem::create_directories(content_.file("clsrw"));
        content_.write("clsrw/dicData.xml", plistOf(entries));
    }

    // Pictures, fonts and sounds of the built content beside the test's own database and
    // dictionaries; without a built content the engine's placeholders stand in.
    void linkBuiltAssets() {
        namespace fs = std::filesystem;
        const std::string built = game_test::builtAssetsDir();
        if (built.empty()) return;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(built, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "mesk" || name == "strData.xml" || name == "clsrw") continue;
            fs::create_symlink(entry.path(), fs::path(content_.dir()) / name, ec);
        }
        for (const auto& entry : fs::directory_iterator(fs::path(built) / "clsrw", ec)) {
            if (entry.path().extension() == ".xml") continue;
            fs::create_symlink(entry.path(),
                               fs::path(content_.file("clsrw")) / entry.path().filename(), ec);
        }
    }

    game_test::GameSession& game() { return *game_; }

    // Enters a riddle the way the level map does, up to the frame that builds its layer.
    clsrw_GameLayer* buildPass(int passNum) {
        PassPara para{0, passNum};
        g_clsrw_mainlayer = nullptr;
        engine::Director::get().replaceScene(clsrw_LoadingScene::sceneWithTargetPara(para).get());
        for (int i = 0; i < 5 && !g_clsrw_mainlayer; ++i) game_->platform().frame();
        return g_clsrw_mainlayer;
    }
    // Starts a riddle and lets its candidates land.
    clsrw_GameLayer* startPass(int passNum, bool settle = true) {
        buildPass(passNum);
        // The new scene runs from the next frame on.
        game_->platform().frame();
        if (settle) game_->wait(kArrival);
        return g_clsrw_mainlayer;
    }
    clsrw_GameLayer* layer() const { return g_clsrw_mainlayer; }

    clsrw_KongBox* slot(int i) const {
        engine::Node* menu = layer()->getChildByTag(clsrw_GameLayer::kKongMenuTag);
        return menu ? dynamic_cast<clsrw_KongBox*>(
                          menu->getChildByTag(clsrw_GameLayer::kFirstKongTag + i))
                    : nullptr;
    }
    int slotCount() const {
        engine::Node* menu = layer()->getChildByTag(clsrw_GameLayer::kKongMenuTag);
        return menu ? static_cast<int>(menu->childCount()) : 0;
    }
    std::string slotText(int i) const { return slot(i)->text; }
    std::string row() const {
        std::string text;
        for (int i = 0; i < slotCount(); ++i) text += slotText(i).empty() ? "_" : slotText(i);
        return text;
    }
    // The candidate menu's tiles as the player sees them.
    std::vector<clsrw_Box*> tiles() const {
        std::vector<clsrw_Box*> out;
        engine::Node* menu = layer()->getChildByTag(clsrw_GameLayer::kBoxMenuTag);
        if (!menu) return out;
        for (const auto& child : menu->children())
            if (auto* box = dynamic_cast<clsrw_Box*>(child.get())) out.push_back(box);
        return out;
    }
    clsrw_Box* visibleTile(const std::string& zi) const {
        for (clsrw_Box* box : tiles())
            if (box->isVisible() && box->zi == zi) return box;
        return nullptr;
    }
    int visibleTileCount() const {
        int n = 0;
        for (clsrw_Box* box : tiles()) n += box->isVisible() ? 1 : 0;
        return n;
    }
    void tapTile(const std::string& zi) {
        clsrw_Box* box = visibleTile(zi);
        ASSERT_NE(box, nullptr) << "no visible tile " << zi;
        game_->tap(box->worldAnchorPosition());
    }
    void spell(const std::string& text) {
        for (const std::string& zi : chars(text)) tapTile(zi);
    }
    void tapSlot(int i) { game_->tap(slot(i)->worldAnchorPosition()); }

    int scoreShown() const {
        auto* label =
            dynamic_cast<engine::Label*>(layer()->getChildByTag(clsrw_GameLayer::kScoreLabelTag));
        return label ? std::stoi(label->string()) : -1;
    }
    clsrw_FinishDlgLayer* dialog() const {
        return layer() ? dynamic_cast<clsrw_FinishDlgLayer*>(
                             layer()->getChildByTag(clsrw_GameLayer::kFinishDlgTag))
                       : nullptr;
    }
    // Return, play again, next.
    engine::MenuItem* dialogButton(int index) const {
        return dynamic_cast<engine::MenuItem*>(
            dialog()->buttonMenu()->children()[static_cast<std::size_t>(index)].get());
    }

    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const auto& event : game_->takeAudio())
            if (event.op == "effect") names.push_back(event.file);
        return names;
    }
    int advertisements() {
        int n = 0;
        for (const auto& call : game_->takeHostCalls()) n += call.arg == 0 ? 1 : 0;
        return n;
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

}  // namespace riddle_test
