#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/math.h"
#include "engine/media/audio.h"
#include "engine/scene/node.h"
#include "engine/store/settings_store.h"
#include "platform/headless/headless_platform.h"
#include "tests/engine/store_test_support.h"

namespace engine {
class Label;
class Sprite;
class MenuItem;
}  // namespace engine

namespace game_test {

// The assets folder the content pipeline built (POEMGRID_ASSETS_DIR, else the content build's
// folder), or "" when neither holds a content database yet.
std::string builtAssetsDir();

// The game as a player meets it, headless: the game application launched on the headless
// platform with a fresh writable folder, a pinned clock and the game's host methods. Input is
// in design coordinates and every input is followed by one frame; time is virtual. Every game
// test starts the game through it.
class GameSession {
  public:
    static constexpr double kEpoch = 1700000000;
    using AppFactory = std::function<std::unique_ptr<engine::Application>()>;

    // What a session starts; by default the game itself on a fresh writable folder.
    struct Start {
        std::string dataDir;  // empty: a fresh folder of the session's own
        // The application launched in place of the game, for tests that build their screens
        // themselves on the game's shared state.
        AppFactory application;
        double epoch = kEpoch;
    };

    explicit GameSession(std::string assetsDir, std::string dataDir = "");
    GameSession(std::string assetsDir, Start start);
    ~GameSession();

    // Whether the application reported a good launch.
    bool launched() const { return launched_; }
    platform::HeadlessPlatform& platform() { return *platform_; }
    const std::string& dataDir() const { return dataDirPath_; }
    std::string dataFile(const std::string& name) const { return dataDirPath_ + "/" + name; }

    // Shuts the game down and launches it again on the same folders, as a new start would.
    void relaunch();
    void shutdown();

    // --- input and time ---
    void tap(float x, float y) { platform_->tap({x, y}); }
    void tap(engine::Vec2 at) { platform_->tap(at); }
    void keyBack() { platform_->keyBack(); }
    void wait(double seconds) { platform_->wait(seconds); }
    // Long enough for a 0.5 s scene fade to end.
    void waitForFade() { platform_->wait(0.6); }

    // --- the scene graph ---
    engine::Node* scene() const;
    // Every node of the running scene, parents before children.
    std::vector<engine::Node*> nodes() const;
    // The class name of a node's dynamic type ("StartLayer", "Sprite" ...).
    static std::string className(const engine::Node& node);
    engine::Node* findByClass(std::string_view name) const;
    // The first node with the tag under `root` (the running scene when null).
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
    engine::Label* findLabel(std::string_view text) const;
    std::vector<engine::Label*> labels() const;
    // The first sprite showing this file or frame name.
    engine::Sprite* findSprite(std::string_view image) const;
    // The picture a menu item shows in its normal state ("" if none).
    static std::string normalPicture(const engine::MenuItem& item);
    static std::string selectedPicture(const engine::MenuItem& item);

    // --- what the game asked of the outside ---
    std::vector<engine::AudioEvent> takeAudio();
    std::vector<engine::HostBridge::Call> takeHostCalls();
    // Every stored key, ordered by key.
    std::vector<engine::SettingsStore::Entry> settingsEntries() const;

  private:
    void launch();

    std::string assetsDir_;
    store_test::TempDir data_;
    std::string dataDirPath_;
    AppFactory application_;
    double epoch_ = kEpoch;
    bool launched_ = false;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Audio operations as "op file" lines, for readable comparisons.
std::vector<std::string> describe(const std::vector<engine::AudioEvent>& events);

}  // namespace game_test
