#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

Action* ActionManager::add(Ref<Action> action, Node* target, bool paused) {
    Action* raw = action.get();
    entries_.push_back(Entry{action, Ref<Node>(target), paused, false});
    raw->start(target);
    return raw;
}

// Ends the live entries that `matches` picks, or only the first of them; frees them at once
// unless a tick is under way.
template <typename Match>
void ActionManager::endWhere(Match matches, bool firstOnly) {
    for (auto& e : entries_) {
        if (e.dead || !matches(e)) continue;
        e.dead = true;
        e.action->stop();
        if (firstOnly) break;
    }
    if (!ticking_) purge();
}

void ActionManager::remove(Action* action) {
    endWhere([action](const Entry& e) { return e.action.get() == action; }, false);
}

void ActionManager::removeAllFrom(Node* target) {
    endWhere([target](const Entry& e) { return e.target.get() == target; }, false);
}

void ActionManager::removeByTag(int tag, Node* target) {
    auto tagged = [tag, target](const Entry& e) {
        return e.target.get() == target && e.action->tag() == tag;
    };
    endWhere(tagged, true);
}

Action* ActionManager::findByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (e.target.get() == target && !e.dead && e.action->tag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::countFor(const Node* target) const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.target.get() == target && !e.dead) ++n;
    return n;
}

void ActionManager::pause(Node* target) {
    for (auto& e : entries_)
        if (e.target.get() == target) e.paused = true;
}

void ActionManager::resume(Node* target) {
    for (auto& e : entries_)
        if (e.target.get() == target) e.paused = false;
}

void ActionManager::tick(float dt) {
    ++ticking_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].paused) continue;
        // Hold the action: its step may stop it (a call-back that removes its own node).
        Ref<Action> action = entries_[i].action;
        action->step(dt);
        if (action->isDone() && !entries_[i].dead) {
            entries_[i].dead = true;
            action->stop();
        }
    }
    --ticking_;
    if (!ticking_) purge();
}

void ActionManager::purge() {
    // Release outside the vector: destroying a node may stop more actions.
    std::vector<Entry> dead;
    for (auto& e : entries_)
        if (e.dead) dead.push_back(std::move(e));
    std::erase_if(entries_, [](const Entry& e) { return e.dead || !e.action; });
    ++ticking_;
    dead.clear();
    --ticking_;
    if (!ticking_ &&
        std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }))
        purge();
}

void ActionManager::reset() {
    std::vector<Entry> old;
    old.swap(entries_);
    ++ticking_;
    // Stopped like any other ending, so whoever watches an action hears that it is over.
    for (auto& e : old)
        if (!e.dead) e.action->stop();
    old.clear();
    --ticking_;
}

}  // namespace engine
