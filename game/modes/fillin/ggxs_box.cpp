/*
 * Handles the look and the taps of an option tile. A tap flips the tile's state, redraws it and
 * then reports it to the fill-in layer, which keeps the list of selected tiles. The layer is
 * looked up through the parents at each use, so a tile off the layer can still be drawn.
 */
#include "game/modes/fillin/ggxs_box.h"

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/fillin/ggxs_game_layer.h"

namespace {
constexpr engine::Color3 kCharColor{108, 51, 101};
// The selection mark sits in the middle of the 130 x 130 tile picture.
constexpr engine::Vec2 kMarkPosition{65, 65};
}  // namespace

ggxs_Box::ggxs_Box(const BOX_PARA& para) : Box(para, BOX_TYPE_ZI) {}

ggxs_Box::~ggxs_Box() = default;

ggxs_GameLayer* ggxs_Box::fillInLayer() const {
    engine::Node* menu = parent();
    return menu ? dynamic_cast<ggxs_GameLayer*>(menu->parent()) : nullptr;
}

void ggxs_Box::showCharacter(const char* text, engine::Color3 color) {
    // The label is replaced rather than recoloured, and removing the old one keeps two characters
    // from overlapping.
    removeChildByTag(kCharLabelTag);
    auto label = engine::Label::create(text, "Arial", 40);
    label->setColor(color);
    label->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(label, 1, kCharLabelTag);
}

void ggxs_Box::updateDisplayText(const char* text) {
    showCharacter(text, kCharColor);
}

void ggxs_Box::updateDisplayTxtForSelected(const char* text) {
    showCharacter(text, engine::colors::white);
}

// Changes only the flag and the look; adding the tile to the layer's list or taking it out is left
// to the caller.
void ggxs_Box::setSelectedState(bool selected, bool animate) {
    bSelected = selected;
    ggxs_GameLayer* layer = fillInLayer();
    if (animate && layer) playFocusRing(layer);
    engine::Node* picture = background();
    // The mark is removed in both cases, so selecting a tile twice does not stack marks.
    if (picture) picture->removeChildByTag(kSelectionMarkTag);
    if (selected) {
        if (picture) {
            auto mark = engine::Sprite::create("ggxs/sel.png");
            mark->setPosition(kMarkPosition);
            picture->addChild(mark, 0, kSelectionMarkTag);
        }
        updateDisplayTxtForSelected(zi);
    } else {
        updateDisplayText(zi);
    }
}

void ggxs_Box::touched(engine::MenuItem*) {
    // The tap is heard even when the pass takes no taps.
    g_playSound(rowSound());
    ggxs_GameLayer* layer = fillInLayer();
    if (!layer || !layer->bCanPlay) return;
    setSelectedState(!bSelected, true);
    // The state has already been flipped, so true here means that this tap selected the tile.
    if (bSelected) {
        layer->addToSelectedSeqArr(this, false);
    } else {
        layer->removeFromSelectedSeqArr(this);
    }
}

void ggxs_Box::tiptouched(engine::MenuItem*) {}
