/*
 * Gates effects and background music on the one flag g_bBGMusic and passes them to the audio
 * engine.
 */
#include "game/app/sound.h"

#include "engine/media/audio.h"
#include "game/app/globals.h"

void g_playSound(const std::string& name) {
    if (!g_bBGMusic) return;
    engine::audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void g_playBgMusic(const std::string& name) {
    if (g_bBGMusic) {
        if (name == g_bgName && engine::audio().isMusicPlaying()) {
            engine::audio().resumeMusic();
        } else {
            engine::audio().playMusic(name, true);
        }
    }
    // Stored last, because the comparison above needs the previous track's name.
    g_bgName = name;
}
