/*
 * Defines the state the screens share, with the values it holds until a launch fills it in.
 */
#include "game/app/globals.h"

const engine::Size g_designResolutionSize{720, 1280};
engine::Ref<engine::Scene> g_startScene;
engine::Ref<engine::StringDictionary> g_strdic;
engine::Ref<engine::StringDictionary> g_clsrw_datadic;
GameLayer* g_mainlayer = nullptr;
clsrw_GameLayer* g_clsrw_mainlayer = nullptr;
ggxs_GameLayer* g_ggxs_mainlayer = nullptr;
std::string g_bgName;
int g_currLanguageType = 0;
std::string g_resdir;
bool g_bBGMusic = true;

std::string g_dicText(const std::string& key) {
    // The dictionary is null before the content is loaded and after its release.
    return g_strdic ? g_strdic->text(key) : std::string();
}
