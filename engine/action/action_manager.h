#pragma once

#include <vector>

#include "engine/action/action.h"
#include "engine/core/ref.h"

namespace engine {

// Runs the actions of every node, in the order they were started. Actions of a paused node
// (one not on screen) wait.
class ActionManager {
  public:
    Action* add(Ref<Action> action, Node* target, bool paused);
    void remove(Action* action);
    void removeAllFrom(Node* target);
    void removeByTag(int tag, Node* target);
    Action* findByTag(int tag, const Node* target) const;
    std::size_t countFor(const Node* target) const;
    void pause(Node* target);
    void resume(Node* target);
    void tick(float dt);
    void reset();

  private:
    struct Entry {
        Ref<Action> action;
        Ref<Node> target;  // a running action keeps its node alive
        bool paused;
        bool dead;
    };
    std::vector<Entry> entries_;
    int ticking_ = 0;
    template <typename Match>
    void endWhere(Match matches, bool firstOnly);
    void purge();
};

}  // namespace engine
