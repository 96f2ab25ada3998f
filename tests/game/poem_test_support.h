#pragma once

// A headless run of the game's poem screens with poems chosen by the test: a game session
// (tests/game/game_session.h) launching, in place of the game, the part of its launch these
// screens need: a fresh settings store per test, the progress record built as at launch, a
// small string dictionary, and taps at design coordinates in virtual time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/host_bridge.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/plist.h"
#include "engine/store/settings_store.h"
#include "game/app/globals.h"
#include "game/app/host_messages.h"
#include "game/data/db_util.h"
#include "game/data/user_data.h"
#include "game/dialogs/finish_dlg_layer.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"
#include "game/screens/loading_scene.h"
#include "platform/headless/headless_platform.h"
#include "tests/game/game_session.h"

namespace poem_test {

// The marks and texts the puzzle reads; the praise lines are numbered so a test can tell them.
inline const char* const kDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>biaodian_ju</key><string>。</string>
<key>biaodian_dou</key><string>，</string>
<key>biaodian_wen</key><string>？</string>
<key>biaodian_tan</key><string>！</string>
<key>yw</key><string>【译文】</string>
<key>dp</key><string>【点评】</string>
<key>zw</key><string>【正文】</string>
<key>sx</key><string>【赏析】</string>
<key>chat_num</key><string>3</string>
<key>chat0</key><string>praise0</string>
<key>chat1</key><string>praise1</string>
<key>chat2</key><string>praise2</string>
</dict></plist>)";

// Launch as the game does it, up to the first scene: the progress record from defaults and
// the store, the dictionary, music on, simplified Chinese.
class PoemTestApp : public engine::Application {
  public:
    bool didFinishLaunching() override {
        g_userData = UserData{};
        g_setDefaultUserData();
        g_readUserData();
        g_strdic = engine::make<engine::StringDictionary>(*engine::parsePlist(kDictionary));
        g_bBGMusic = true;
        g_resdir = "";
        g_bgName.clear();
        engine::Director::get().runWithScene(engine::Scene::create());
        return true;
    }
    void didEnterBackground() override { engine::Director::get().stopAnimation(); }
    void willEnterForeground() override { engine::Director::get().startAnimation(); }
    void shutdown() override {}
};

inline PoemTableRow poemRow(const std::string& title, const std::string& author,
                            const std::vector<std::string>& lines) {
    PoemTableRow row;
    row.title = title;
    row.author = author;
    row.t_no = "1";
    for (std::size_t i = 0; i < lines.size(); ++i) row.content += (i ? "|" : "") + lines[i];
    row.content_more = "content " + title;
    row.explain = "explain " + title;
    row.explain_more = "explain more " + title;
    row.review = "review " + title;
    return row;
}

// A poem of `rows` lines of `cols` characters each, punctuation at the end of every line,
// every character distinct.
inline PoemTableRow gridPoem(int rows, int cols, const std::string& title = "grid") {
    std::vector<std::string> lines;
    char32_t next = U'\u4e00';
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols - 1; ++c) {
            char32_t cp = next++;
            line += static_cast<char>(0xE0 | (cp >> 12));
            line += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            line += static_cast<char>(0x80 | (cp & 0x3F));
        }
        line += r % 2 ? "。" : "，";
        lines.push_back(line);
    }
    return poemRow(title, "author", lines);
}

// --- the board ---
inline bool inPlace(const GameLayer& layer, const Box* box) {
    return box->state == BOX_STATE_OK || box->type == BOX_TYPE_BIAODIAN ||
           layer.qipan.answerAt(box->col, box->row) == box->zi;
}
inline int outOfPlace(const GameLayer& layer) {
    int n = 0;
    for (const Box* box : layer.allBoxes) n += inPlace(layer, box) ? 0 : 1;
    return n;
}
inline std::vector<Box*> boxesInState(const GameLayer& layer, BOX_STATE state) {
    std::vector<Box*> found;
    for (Box* box : layer.allBoxes) {
        if (box->type == BOX_TYPE_ZI && box->state == state) found.push_back(box);
    }
    return found;
}
// A tile standing where `box` belongs (a cell that expects its character and does not hold
// it already), or null.
inline Box* occupantOfHome(const GameLayer& layer, const Box* box) {
    const QiPan& board = layer.qipan;
    for (int r = 0; r < board.rowNum; ++r) {
        for (int c = 0; c < board.colNum; ++c) {
            Box* there = board.cells[r][c];
            if (there && board.answerZi[r][c] == box->zi && !inPlace(layer, there)) {
                return there;
            }
        }
    }
    return nullptr;
}

class PoemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameLayer::adsCallCount = 0;
        GameLayer::biaoYangCount = 0;
        session_ = std::make_unique<game_test::GameSession>(
            POEMGRID_ASSETS_DIR, game_test::GameSession::Start{
                                     "", [] { return std::make_unique<PoemTestApp>(); }, kEpoch});
        ASSERT_TRUE(session_->launched());
        platform_ = &session_->platform();
        platform_->frame();
        engine::audio().takeEvents();
        engine::hostBridge().takeCalls();
    }

    void TearDown() override {
        platform_ = nullptr;
        session_.reset();
    }

    // The clock these tests' deals were chosen on.
    static constexpr double kEpoch = 1000000;

    platform::HeadlessPlatform& run() { return *platform_; }

    // The poems of the grade being played, in pass order.
    void setPoems(std::vector<PoemTableRow> rows) { DBUtil::m_poemTableData = std::move(rows); }

    // Enters a pass the way the poem list does and returns the play layer once it is built.
    GameLayer* startPass(int grade, int passNum) {
        PassPara para{grade, passNum};
        g_mainlayer = nullptr;
        engine::Director::get().replaceScene(LoadingScene::sceneWithTargetPara(para));
        for (int i = 0; i < 5 && !g_mainlayer; ++i) platform_->frame();
        buildTime_ = platform_->time();
        platform_->frame();  // the play layer comes on screen
        return g_mainlayer;
    }
    double buildTime() const { return buildTime_; }

    // A started pass with its tiles landed and its control row in place.
    GameLayer* startSettledPass(int grade, int passNum) {
        GameLayer* layer = startPass(grade, passNum);
        wait(6.0);
        return layer;
    }

    void wait(double seconds) { platform_->wait(seconds); }
    void tap(engine::Vec2 at) { platform_->tap(at); }
    void tapNode(const engine::Node* node) { tap(node->worldAnchorPosition()); }

    // Taps two tiles and lets the swap and its check finish.
    void swap(const Box* a, const Box* b) {
        tapNode(a);
        tapNode(b);
        wait(0.7);
    }

    // Sound effects asked for since the last call.
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const auto& event : engine::audio().takeEvents()) {
            if (event.op == "effect") names.push_back(event.file);
        }
        return names;
    }
    static int count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // Codes sent to the host since the last call.
    std::vector<int> hostCodes() {
        std::vector<int> codes;
        for (const auto& call : engine::hostBridge().takeCalls()) codes.push_back(call.arg);
        return codes;
    }

    // Every node under `root` (itself included) that satisfies `match`, in drawing order.
    static std::vector<engine::Node*> findAll(engine::Node* root,
                                              const std::function<bool(engine::Node*)>& match) {
        std::vector<engine::Node*> found;
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (match(node)) found.push_back(node);
            for (const auto& child : node->children()) walk(child.get());
        };
        if (root) walk(root);
        return found;
    }
    static std::vector<engine::Sprite*> spritesNamed(engine::Node* root, const std::string& name) {
        std::vector<engine::Sprite*> sprites;
        for (engine::Node* node : findAll(root, [&](engine::Node* n) {
                 auto* s = dynamic_cast<engine::Sprite*>(n);
                 return s && s->imageName() == name;
             })) {
            sprites.push_back(static_cast<engine::Sprite*>(node));
        }
        return sprites;
    }
    static engine::Label* labelWithText(engine::Node* root, const std::string& text) {
        for (engine::Node* node : findAll(root, [&](engine::Node* n) {
                 auto* l = dynamic_cast<engine::Label*>(n);
                 return l && l->string() == text;
             })) {
            return static_cast<engine::Label*>(node);
        }
        return nullptr;
    }
    static std::string labelText(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->string() : std::string("<no label>");
    }
    static engine::Scene* scene() { return engine::Director::get().runningScene(); }

    // Solves the board with swaps through taps, one misplaced tile home at a time.
    void solve(GameLayer* layer) {
        for (int guard = 0; guard < 200 && outOfPlace(*layer) > 0; ++guard) {
            Box* mover = nullptr;
            for (Box* box : layer->allBoxes) {
                if (!inPlace(*layer, box)) {
                    mover = box;
                    break;
                }
            }
            Box* target = occupantOfHome(*layer, mover);
            ASSERT_NE(target, nullptr);
            swap(mover, target);
        }
    }

  private:
    std::unique_ptr<game_test::GameSession> session_;
    platform::HeadlessPlatform* platform_ = nullptr;
    double buildTime_ = 0;
};

}  // namespace poem_test
