/*
 * Runs the game on a headless platform inside the test process and gives a test ways to look at
 * what came out. A launch builds a new platform from the stored folders and epoch and hands it a
 * newly made application; a relaunch is a shutdown followed by a launch on the same folders. The
 * find methods flatten the running scene into a list, parents first, and scan it, so they return
 * the first match in that order or null. Audio events, host calls and settings are read from
 * engine-wide objects, not from the session.
 */
#include "tests/game/game_session.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/type_name.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/app_factory.h"

namespace game_test {

namespace {
bool hasContent(const std::string& dir) {
    // With the error code overload a missing or unreadable folder counts as no content instead of
    // throwing.
    std::error_code ec;
    return !dir.empty() &&
           std::filesystem::is_regular_file(std::filesystem::path(dir) / "mesk", ec);
}

// Depth first, a node before its children, which decides the match the find methods return; the
// node must not be null.
void collect(engine::Node* node, std::vector<engine::Node*>& out) {
    out.push_back(node);
    for (const auto& child : node->children()) collect(child.get(), out);
}

// Gives "" both for a null image and for a node that is not a sprite, since the cast yields null
// in either case.
std::string pictureOf(const engine::Node* image) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(image);
    return sprite ? sprite->imageName() : std::string();
}
}  // namespace

std::string builtAssetsDir() {
    if (hasContent(POEMGRID_ASSETS_DIR)) return POEMGRID_ASSETS_DIR;
    const std::string contentBuild = std::string(POEMGRID_SOURCE_DIR) + "/build-content/assets";
    if (hasContent(contentBuild)) return contentBuild;
    return "";
}

GameSession::GameSession(std::string assetsDir, std::string dataDir)
    : GameSession(std::move(assetsDir), Start{std::move(dataDir), {}, kEpoch}) {}

// Members are initialised in declaration order, so data_ already exists when its path is taken for
// an empty dataDir.
GameSession::GameSession(std::string assetsDir, Start start)
    : assetsDir_(std::move(assetsDir)),
      dataDirPath_(start.dataDir.empty() ? data_.path().string() : std::move(start.dataDir)),
      application_(start.application ? std::move(start.application) : createGameApplication),
      epoch_(start.epoch) {
    launch();
}

GameSession::~GameSession() {
    shutdown();
}

void GameSession::launch() {
    platform_ = std::make_unique<platform::HeadlessPlatform>(platform::PlatformConfig{
        assetsDir_, dataDirPath_, epoch_, gameHostMethods(), gameDesignSize()});
    // The factory is called on each launch, so a relaunch runs a new application object.
    launched_ = platform_->launch(application_());
}

void GameSession::shutdown() {
    // The destructor also comes here after a test has shut the game down itself; there is nothing
    // left to do then.
    if (!platform_) return;
    platform_->shutdown();
    // From here until the next launch there is no platform, so the input methods and platform()
    // must not be used.
    platform_.reset();
}

void GameSession::relaunch() {
    shutdown();
    launch();
}

engine::Node* GameSession::scene() const {
    return engine::Director::get().runningScene();
}

std::vector<engine::Node*> GameSession::nodes() const {
    std::vector<engine::Node*> out;
    if (engine::Node* root = scene()) collect(root, out);
    return out;
}

std::string GameSession::className(const engine::Node& node) {
    return engine::plainClassName(typeid(node));
}

engine::Node* GameSession::findByClass(std::string_view name) const {
    for (engine::Node* node : nodes())
        if (className(*node) == name) return node;
    return nullptr;
}

engine::Node* GameSession::findByTag(int tag, engine::Node* root) const {
    std::vector<engine::Node*> all;
    // A given root is part of its own search and is returned before a descendant with the same
    // tag.
    if (root) {
        collect(root, all);
    } else {
        all = nodes();
    }
    for (engine::Node* node : all)
        if (node->tag() == tag) return node;
    return nullptr;
}

std::vector<engine::Label*> GameSession::labels() const {
    std::vector<engine::Label*> out;
    for (engine::Node* node : nodes())
        if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label);
    return out;
}

engine::Label* GameSession::findLabel(std::string_view text) const {
    for (engine::Label* label : labels())
        if (label->string() == text) return label;
    return nullptr;
}

engine::Sprite* GameSession::findSprite(std::string_view image) const {
    for (engine::Node* node : nodes()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite && sprite->imageName() == image) return sprite;
    }
    return nullptr;
}

std::string GameSession::normalPicture(const engine::MenuItem& item) {
    auto* sprite = dynamic_cast<const engine::MenuItemSprite*>(&item);
    return sprite ? pictureOf(sprite->normalImage()) : std::string();
}

std::string GameSession::selectedPicture(const engine::MenuItem& item) {
    auto* sprite = dynamic_cast<const engine::MenuItemSprite*>(&item);
    return sprite ? pictureOf(sprite->selectedImage()) : std::string();
}

std::vector<engine::AudioEvent> GameSession::takeAudio() {
    return engine::audio().takeEvents();
}

std::vector<engine::HostBridge::Call> GameSession::takeHostCalls() {
    return engine::hostBridge().takeCalls();
}

std::vector<engine::SettingsStore::Entry> GameSession::settingsEntries() const {
    return engine::settings().all();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Copying through buffer iterators keeps white space and zero bytes; a file that cannot be
    // opened gives "".
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so a read that
    // follows sees the new bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> describe(const std::vector<engine::AudioEvent>& events) {
    std::vector<std::string> out;
    for (const engine::AudioEvent& e : events)
        out.push_back(e.op + (e.file.empty() ? "" : " " + e.file));
    return out;
}

}  // namespace game_test
