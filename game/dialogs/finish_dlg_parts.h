#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/dialogs/modal_button_row.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}  // namespace engine

// Pieces that the finish dialogs of the play modes share.

// A sprite of a picture file at a point.
engine::Ref<engine::Sprite> g_pictureAt(const std::string& file, engine::Vec2 at);

// The dialog's panel "finish_bg.png", below the screen until it slides in.
engine::Sprite* g_addFinishDlgBackground(engine::Node* dialog);

// The panel's 1.5 s pause, its 1 s slide to the middle of the screen, then `afterSlideIn`.
void g_slideInFinishDlg(engine::Node* background, std::function<void()> afterSlideIn);

// Three stars above the screen, earned ones full, that drop onto the panel's heading after
// 2.2 s at height `landY`; with `points`, the third star carries the coin badge and the points.
struct FallingStars {
    int earned = 0;
    float landY = 0;
    bool showPoints = false;
    int points = 0;
    engine::Color3 pointsColor{};
};
void g_addFallingStars(engine::Node* dialog, const FallingStars& stars);

// The poem, its translation and its appreciation under their headings, in a scrolling text on
// the panel.
struct PoemNotes {
    std::string poemHeading, poem;
    std::string translationHeading, translation;
    std::string appreciationHeading, appreciation;
};
void g_addPoemNotes(engine::Node* background, const PoemNotes& notes);

// The row of return, play again and next on the panel, centred at `at`, 20 apart, made with
// `row` (so the first of them that acts spends it) and attached to it; next is hidden unless
// `withNext`.
struct FinishDlgButtons {
    ModalButtonRow::Action back, again, next;
    bool withNext = true;
};
engine::Menu* g_addFinishDlgButtons(engine::Node* background, ModalButtonRow& row, engine::Vec2 at,
                                    FinishDlgButtons buttons);

// "finishDlg.mp3" while a finish dialog is on screen. A dialog that leaves stops only its own
// track: the screen that replaces the play layer may have started its music by the time the
// fade ends and the dialog goes.
void g_playFinishDlgMusic();
void g_stopFinishDlgMusic();
