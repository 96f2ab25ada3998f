#include "game/app/game_application.h"

#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/store/settings_store.h"
#include "game/app/content_loading.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/dialogs/save_failed_notice.h"
#include "game/screens/start_layer.h"

namespace {
constexpr const char* kViewName = "My Game";

// A launch starts from what a fresh process holds, also when a process launches the game more
// than once (tests, benchmarks).
void resetSharedState() {
    g_userData = UserData{};
    g_bBGMusic = true;
    g_bgName.clear();
    g_startScene = nullptr;
}
}  // namespace

GameApplication::~GameApplication() {
    if (launched_) shutdown();
}

bool GameApplication::didFinishLaunching() {
    engine::Director& director = engine::Director::get();
    if (!director.hasView()) director.setViewName(kViewName);
    director.setDesignResolution(g_designResolutionSize);
    director.setAnimationInterval(1.0f / 60);

    resetSharedState();
    g_getCurrLanguageType();
    g_setResDirString();
    g_readGameData();
    g_setDefaultUserData();
    g_readUserData();

    g_startScene = g_sceneWithLayer(StartLayer::create());
    director.runWithScene(g_startScene);
    // Progress the store could not wholly salvage is told once, over the first screen; the
    // salvaged store opens sound the next time.
    if (engine::settings().valuesMayBeLost()) g_tellProgressDamaged();
    launched_ = true;
    return true;
}

void GameApplication::didEnterBackground() {
    engine::Director::get().stopAnimation();
}

void GameApplication::willEnterForeground() {
    engine::Director::get().startAnimation();
}

void GameApplication::shutdown() {
    if (!launched_) return;
    launched_ = false;
    g_releaseGameData();
    g_startScene = nullptr;
    engine::audio().end();
}
