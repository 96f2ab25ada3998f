/*
 * Builds the board's tappable character tiles, keeps their look in step with their state, and
 * tests whether a tile stands on its answer. A tap arrives in touched(), which flips the selection
 * and reports it to the play layer, found through the tile's parent menu. checkInPan() compares
 * the tile with the board's answer for its cell, fixes it through setState() and, for a special
 * tile, has the layer go through the rest of the row, the column or both. Once fixed, a tile
 * ignores taps and counts as in place in both tests.
 */
#include "game/modes/poem/box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/poem/qi_pan.h"

namespace {

constexpr engine::Color3 kCharColor{108, 51, 101};

// Null for the normal state, which has no turning indicator, and for the fixed state, which
// setState() deals with before it asks.
const char* indicatorFrame(BOX_STATE state) {
    switch (state) {
        case BOX_STATE_SHIZI:
            return "shizi_state.png";
        case BOX_STATE_SHUZI:
            return "shuzi_state.png";
        case BOX_STATE_YIZI:
            return "yizi_state.png";
        default:
            return nullptr;
    }
}

}  // namespace

// All four bytes are copied, then the last is forced to NUL, so zi can be read as a C string even
// if the caller filled all of it.
Box::Box(const BOX_PARA& para, BOX_TYPE boxType) : col(para.col), row(para.row), type(boxType) {
    std::memcpy(zi, para.zi, sizeof zi);
    zi[3] = '\0';
}

Box::~Box() = default;

std::string Box::rowSound() {
    char name[16];
    // lrand48() is never negative, so the remainder stays within 0 to 5.
    std::snprintf(name, sizeof name, "row%ld.mp3", lrand48() % 6);
    return name;
}

bool Box::initWithPicName(const char* picName, const char* a, const char* b, const char* c) {
    initPictures(PictureSource::SheetFrame, "kongNormal.png", picName);
    updateDisplayText(zi, a, b, c);
    return true;
}

bool Box::initWithPicName(const char* picName) {
    initPictures(PictureSource::File, "ggxs/kongNormal.png", picName);
    updateDisplayText(zi, "", "", "");
    return true;
}

void Box::initPictures(PictureSource source, const char* imageName, const char* picName) {
    auto load = [source](const char* name) {
        return source == PictureSource::SheetFrame ? engine::Sprite::createWithFrameName(name)
                                                   : engine::Sprite::create(name);
    };
    // One sprite serves as both the normal and the selected image; selection is shown by the mark
    // that setSelectedState() puts on the background instead.
    auto image = load(imageName);
    setNormalImage(image);
    setSelectedImage(image);
    setCallback([this](engine::MenuItem* sender) { touched(sender); });
    // A punctuation tile gets no background, so background() is null for it and the state and
    // selection drawing must cope with that.
    if (type == BOX_TYPE_ZI) {
        auto bg = load(picName);
        bg->setPosition(contentSize().width / 2, contentSize().height / 2);
        addChild(bg, 0, kBackgroundTag);
    }
}

BOX_TYPE Box::getType() {
    return type;
}

void Box::updateDisplayText(const char* text, const char*, const char*, const char*) {
    // The old label goes first, so that a repeated call replaces the character instead of stacking
    // a second one.
    removeChildByTag(kCharLabelTag);
    if (type != BOX_TYPE_ZI && type != BOX_TYPE_BIAODIAN) return;
    auto label = engine::Label::create(text, "Arial", 40);
    label->setColor(kCharColor);
    if (type == BOX_TYPE_ZI) {
        label->setPosition(contentSize().width / 2, contentSize().height / 2);
    } else {
        label->setPosition(25, 25);
    }
    // Above the background picture, which a fixed tile swaps for another.
    addChild(label, 1, kCharLabelTag);
}

void Box::setCharVisiable(bool visible) {
    if (auto* label = getChildByTag(kCharLabelTag)) label->setVisible(visible);
}

void Box::setSelectedState(bool selected, bool withEffect) {
    // The flag is stored before the early return below, so it is right even for a tile without a
    // background.
    bSelected = selected;
    if (withEffect && g_mainlayer) playFocusRing(g_mainlayer);
    engine::Node* bg = background();
    if (!bg) return;
    // Removed in both cases, so selecting a tile twice still leaves a single mark.
    bg->removeChildByTag(kSelectionMarkTag);
    if (selected) {
        auto mark = engine::Sprite::createWithFrameName("sel.png");
        mark->setPosition(42, 42);
        bg->addChild(mark, 0, kSelectionMarkTag);
    }
}

void Box::playFocusRing(engine::Node* layer) const {
    auto focus = engine::Sprite::create("focus.png");
    // position() is relative to the tile's menu; it fits the play layer because the board menu
    // stands at (0, 0).
    focus->setPosition(position());
    layer->addChild(focus);
    focus->runAction(engine::Sequence::create(
        {engine::ScaleBy::create(0.4f, 3.0f), engine::RemoveSelf::create()}));
}

void Box::setState(BOX_STATE newState) {
    // Setting the same state again must not restart the turning indicator.
    if (newState == state) return;
    state = newState;
    engine::Node* bg = background();
    // Clears the old indicator and the selection mark alike, since both hang on the background.
    if (bg) bg->removeAllChildren();
    const engine::Vec2 centre{contentSize().width / 2, contentSize().height / 2};
    if (newState == BOX_STATE_OK) {
        if (bg) removeChild(bg);
        auto ok = engine::Sprite::createWithFrameName("ok_state.png");
        ok->setPosition(centre);
        // The new picture takes over the background's tag, so background() finds it from now on.
        // The character label, at z-order 1, stays above it.
        addChild(ok, 0, kBackgroundTag);
        return;
    }
    const char* frame = indicatorFrame(newState);
    if (!frame || !bg) return;
    auto indicator = engine::Sprite::createWithFrameName(frame);
    indicator->setPosition(centre);
    indicator->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360.0f)));
    bg->addChild(indicator);
}

GameLayer* Box::playLayer() const {
    engine::Node* menu = parent();
    // The cast gives null when the menu belongs to another kind of layer, so callers have to test
    // the result.
    return menu ? dynamic_cast<GameLayer*>(menu->parent()) : nullptr;
}

void Box::touched(engine::MenuItem*) {
    GameLayer* layer = playLayer();
    if ((layer && layer->bBusy) || type == BOX_TYPE_BIAODIAN || state == BOX_STATE_OK) return;
    // Flips bSelected before the layer is told; the branch below therefore reads the new value.
    setSelectedState(!bSelected, true);
    if (layer) {
        if (bSelected) {
            layer->addToSelectedSeqArr(this);
        } else {
            layer->removeFromSelectedSeqArr(this);
        }
    }
    g_playSound(rowSound());
}

// Returns 1 when the tile is in place and 0 when not. A tile fixed earlier answers 1 at once,
// without repeating its sound or sweep.
int Box::checkInPan(QiPan& board) {
    if (state == BOX_STATE_OK || type == BOX_TYPE_BIAODIAN) return 1;
    const std::string& want = board.answerAt(col, row);
    // A cell without an answer matches no tile.
    if (want.empty() || want != zi) return 0;

    // Cell and state are copied first: setState() overwrites the state, and the sweep must stay on
    // this cell even if a call into the layer moves the tile.
    const int ownCol = col;
    const int ownRow = row;
    GameLayer* layer = playLayer();
    const BOX_STATE was = state;
    if (was == BOX_STATE_NORMAL) {
        g_playSound("ok.mp3");
        setState(BOX_STATE_OK);
        if (layer) layer->showBiaoYang();
        return 1;
    }

    g_playSound("spec.mp3");
    // The tile is fixed before its sweep starts, so a check that comes back to it ends at the
    // first line instead of sweeping again.
    setState(BOX_STATE_OK);
    if (!layer) return 1;
    const int x = static_cast<int>(positionX());
    const int y = static_cast<int>(positionY());
    // A cross special sets both flags. At column 2, row 1 of a board with 5 columns and 4 rows it
    // visits columns 0, 1, 3 and 4 of row 1, then rows 0, 2 and 3 of column 2.
    const bool sweepRow = was == BOX_STATE_YIZI || was == BOX_STATE_SHIZI;
    const bool sweepCol = was == BOX_STATE_SHUZI || was == BOX_STATE_SHIZI;
    if (was == BOX_STATE_YIZI) layer->showYiZi(y);
    if (was == BOX_STATE_SHUZI) layer->showShuzi(x, y);
    if (was == BOX_STATE_SHIZI) layer->showShiZi(x, y);
    layer->usedBoxes.clear();
    if (sweepRow) {
        for (int d = 0; d < board.colNum; ++d) {
            if (d != ownCol) layer->findOkZi(d, ownRow);
        }
    }
    if (sweepCol) {
        for (int i = 0; i < board.rowNum; ++i) {
            if (i != ownRow) layer->findOkZi(ownCol, i);
        }
    }
    // Asked only after the sweeps, so the result takes in the tiles they have fixed.
    if (layer->checkResult() == 0) layer->showBiaoYang();
    return 1;
}

// The return value 1 also covers tiles that were in place before; `changed` is true only if this
// very call fixed the tile. A special tile is fixed here like a normal one.
int Box::checkInPanForInit(QiPan& board, bool& changed) {
    changed = false;
    if (state == BOX_STATE_OK || type == BOX_TYPE_BIAODIAN) return 1;
    const std::string& want = board.answerAt(col, row);
    if (want.empty() || want != zi) return 0;
    setState(BOX_STATE_OK);
    changed = true;
    return 1;
}
