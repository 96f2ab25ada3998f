#pragma once

// Tells the player, once a run, that progress could not be saved (a full disk, a store that
// cannot be written): the notice picture slides down over the top of whatever screen is
// showing, stays a moment and fades away. It takes no touches, so play goes on under it.
void g_tellSaveFailed();
// A new run may tell again.
void g_resetSaveFailedNotice();

// The notice's tag and z-order on the running scene.
inline constexpr int kSaveFailedNoticeTag = 9090;
inline constexpr int kSaveFailedNoticeZOrder = 1000;
