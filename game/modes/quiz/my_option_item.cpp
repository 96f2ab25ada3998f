#include "game/modes/quiz/my_option_item.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "game/app/globals.h"
#include "game/modes/poem/game_layer.h"
#include "game/modes/quiz/question.h"

using engine::make;

namespace {

// The answer text read as a decimal number the way the content has always been read: leading
// blanks and a sign allowed, reading stops at the first non-digit, no digits give 0.
long answerNumber(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

MyOptionItem::MyOptionItem(Question* q, int index, int count)
    : optionIndex(index), question(q), optionCount(count) {
    setFrameByName("optbg.png");
    listener_ = engine::TouchListener::create();
    listener_->swallowTouches = false;
    listener_->onBegan = [this](engine::Touch& touch) { return touchBegan(touch); };
    engine::Director::get().events().addTouchListener(listener_, this);
}

MyOptionItem::~MyOptionItem() = default;

bool MyOptionItem::touchBegan(engine::Touch& touch) {
    GameLayer* layer = g_mainlayer;
    if (!layer || !layer->bCanAnswer || !parent()) return false;
    // The box it has now: an option still flying in answers where it is.
    engine::Vec2 local = parent()->convertToNodeSpace(touch.location());
    if (!boundingBox().contains(local)) return false;

    if (question && answerNumber(question->answer) == optionIndex + 1) {
        g_playSound("spec.mp3");
        changeToTrueState();
        layer->answerIsTrue();
    } else {
        char sound[16];
        std::snprintf(sound, sizeof sound, "row%d.mp3", static_cast<int>(lrand48() % 6));
        g_playSound(sound);
        changeToFalseState();
        layer->answerIsFalse();
    }
    return true;
}

void MyOptionItem::changeToTrueState() {
    answerState = 1;
    setFrameByName("optbg_t.png");
}

void MyOptionItem::changeToFalseState() {
    answerState = -1;
    setFrameByName("optbg_f.png");
    auto mark = engine::Label::create("false", "Arial", 50);
    mark->setColor(engine::colors::yellow);
    mark->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(mark.get());
    mark->runAction(engine::Spawn::create({
        engine::FadeOut::create(1.0f),
        engine::Sequence::create(
            {engine::MoveBy::create(1.0f, {0, 160}), engine::RemoveSelf::create()}),
    }));
}
