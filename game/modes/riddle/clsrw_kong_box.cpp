/*
 * Moves a candidate tile's character into and out of an answer slot. Binding hides the tile and
 * copies its character into text and the label; giving back undoes all of that. The slot is empty
 * exactly when box_ is null, so tile visibility, text and label must change together with it.
 */
#include "game/modes/riddle/clsrw_kong_box.h"

#include <cstring>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/modes/riddle/clsrw_box.h"

clsrw_KongBox::clsrw_KongBox() = default;

bool clsrw_KongBox::initWithPicName(const char* normal, const char* selected) {
    setNormalImage(engine::Sprite::create(normal));
    setSelectedImage(engine::Sprite::create(selected));
    setCallback([this](engine::MenuItem* sender) { touched(sender); });
    return true;
}

engine::Label* clsrw_KongBox::charLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kCharLabelTag));
}

void clsrw_KongBox::giveBack() {
    if (box_) box_->setVisible(true);
    box_ = nullptr;
    std::memset(text, 0, sizeof text);
    removeChildByTag(kCharLabelTag);
}

void clsrw_KongBox::showBound() {
    box_->setVisible(false);
    std::memcpy(text, box_->zi, sizeof text);
    // Forces a terminator, because checkResult appends text as a C string; three bytes remain for
    // the character.
    text[sizeof text - 1] = '\0';
    removeChildByTag(kCharLabelTag);
    auto label = engine::Label::create(text, "Arial", 28);
    label->setColor(engine::colors::black);
    label->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(label, 0, kCharLabelTag);
}

void clsrw_KongBox::bindBox(clsrw_Box* tile) {
    if (!tile) return;
    // The old tile must reappear before box_ is overwritten, or it would stay hidden with no slot
    // holding it.
    if (box_ && box_.get() != tile) giveBack();
    box_ = tile;
    showBound();
}

void clsrw_KongBox::unbindBox() {
    if (box_) giveBack();
}

void clsrw_KongBox::touched(engine::MenuItem*) {
    if (box_ && bTouchable && !bTipState) giveBack();
}

void clsrw_KongBox::setTipState(clsrw_Box* tile) {
    if (bTipState || !tile) return;
    bindBox(tile);
    // Fixed before the answer is checked, so a wrong answer never blinks or takes back the
    // revealed character.
    bTipState = true;
    tile->tiptouched(nullptr);
}
