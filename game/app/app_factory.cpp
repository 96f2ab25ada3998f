/*
 * Gives the platform side the application object, the launch locale setting and the game's
 * requirements.
 */
#include "game/app/app_factory.h"

#include "game/app/game_application.h"
#include "game/app/globals.h"
#include "game/app/host_messages.h"
#include "game/app/language.h"

std::unique_ptr<engine::Application> createGameApplication() {
    return std::make_unique<GameApplication>();
}

void setGameLocale(const std::string& locale) {
    // Only stored here; the language is worked out from it during launch.
    g_launchLocale = locale;
}

engine::Size gameDesignSize() {
    return g_designResolutionSize;
}

std::vector<engine::HostMethod> gameHostMethods() {
    // The class path is read at each call, so a replacement must be set before.
    return {{hostBridgeClass(), kHostSendMsgMethod, kHostSendMsgSignature}};
}

std::vector<std::string> gameRequiredAssets() {
    return {"mesk",    "strData.xml", "clsrw/dicData.xml", "fonts/fonts.plist", "res.plist",
            "res.png", "res2.plist",  "res2.png",          "start.png",         "gamestart1.png"};
}
