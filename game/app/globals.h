#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/store/string_dictionary.h"
// The helpers and the progress record are used wherever the shared state is.
#include "game/app/host_messages.h"
#include "game/app/random_helpers.h"
#include "game/app/sound.h"
#include "game/app/string_split.h"
#include "game/data/user_data.h"

class GameLayer;
class ggxs_GameLayer;
class clsrw_GameLayer;

// State shared by every screen for the life of the process. Everything runs on the main thread.

// The design resolution, said here once: the engine, the platforms and the tour take it from
// here (gameDesignSize()).
extern const engine::Size g_designResolutionSize;
// The scene of the first start screen; released at shutdown.
extern engine::Ref<engine::Scene> g_startScene;
// Fixed texts by key. Never null once the content is loaded: a missing file gives an empty
// dictionary, so every key reads as "".
extern engine::Ref<engine::StringDictionary> g_strdic;
// The riddle dictionary, loaded by the riddle play layer.
extern engine::Ref<engine::StringDictionary> g_clsrw_datadic;

// The play layer of each mode built last (not owning). A play layer sets its global to itself
// when it is built and clears it in its destructor with g_forgetPlayLayer, so the pointer never
// outlives its layer.
extern GameLayer* g_mainlayer;
extern clsrw_GameLayer* g_clsrw_mainlayer;
extern ggxs_GameLayer* g_ggxs_mainlayer;

template <class T>
void g_forgetPlayLayer(T*& global, const T* layer) {
    if (global == layer) global = nullptr;
}

// File name of the background music asked for last.
extern std::string g_bgName;
// 0 simplified Chinese, 1 traditional Chinese.
extern int g_currLanguageType;
// Prefix of language-dependent pictures: "" or "tr/".
extern std::string g_resdir;
// Music and sound effects on.
extern bool g_bBGMusic;

// The text of a key of g_strdic ("" when the key or the dictionary is missing).
std::string g_dicText(const std::string& key);
