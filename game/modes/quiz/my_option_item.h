#pragma once

#include "engine/core/ref.h"
#include "engine/scene/sprite.h"

namespace engine {
class Touch;
class TouchListener;
}  // namespace engine

class Question;

// One answer option of a quiz question. It takes its own touches: a touch that begins on it
// while the play layer accepts answers is judged against the question's answer at once.
class MyOptionItem : public engine::Sprite {
  public:
    MyOptionItem(Question* question, int index, int count);
    ~MyOptionItem() override;

    void changeToTrueState();
    void changeToFalseState();

    int optionIndex = 0;
    Question* question = nullptr;  // the play layer's current question, not owned
    int answerState = 0;           // 0 untouched, 1 right, -1 wrong
    int optionCount = 3;

  private:
    bool touchBegan(engine::Touch& touch);

    engine::Ref<engine::TouchListener> listener_;
};
