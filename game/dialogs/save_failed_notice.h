#pragma once

// Notices about the player's progress, in the game's own look: a picture slides down over the
// top of whatever screen is showing, stays a moment and fades away. It takes no touches, so
// play goes on under it.

// Tells the player, once a run, that progress could not be saved (a full disk, a store that
// cannot be written).
void g_tellSaveFailed();
// A new run may tell again.
void g_resetSaveFailedNotice();

// Tells the player that the stored progress was found damaged and some of it may be lost; what
// could be read is kept. Called once, at launch, over the first screen.
void g_tellProgressDamaged();

// The notices' tags and z-order on the running scene.
inline constexpr int kSaveFailedNoticeTag = 9090;
inline constexpr int kProgressDamagedNoticeTag = 9091;
inline constexpr int kSaveFailedNoticeZOrder = 1000;
