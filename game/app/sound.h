#pragma once

#include <string>

// Plays a sound effect once, only while music and sounds are on (g_bBGMusic).
void g_playSound(const std::string& name);
// Starts the named track as looping background music while music is on; asking for the track
// that is already playing resumes it instead of restarting it. The name is always remembered
// (g_bgName), so turning music on later resumes the right track.
void g_playBgMusic(const std::string& name);
