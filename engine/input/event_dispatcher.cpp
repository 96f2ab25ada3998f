/*
 * Routes touches and keys to registered listeners. A new touch is offered in touchOrder, and the
 * listeners whose onBegan accepts it become its claimants, which get its later moves and its end
 * or cancellation. Keys have no claimants: each event goes to the listeners eligible at that
 * moment. Callbacks may add or remove listeners, so delivery walks lists of counted handles and
 * checks registration just before calling.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/node.h"

namespace engine {

void EventDispatcher::addTouchListener(Ref<TouchListener> listener, Node* owner) {
    touchListeners_.push_back({std::move(listener), owner, 0});
}

void EventDispatcher::addTouchListenerWithPriority(Ref<TouchListener> listener, int priority) {
    // Zero becomes 1 because touchOrder takes fixed listeners below zero, then those of nodes,
    // then those above zero; a fixed entry at 0 would be in none of these groups.
    touchListeners_.push_back({std::move(listener), nullptr, priority == 0 ? 1 : priority});
}

void EventDispatcher::removeTouchListener(TouchListener* listener) {
    std::erase_if(touchListeners_,
                  [&](const TouchEntry& e) { return e.listener.get() == listener; });
}

void EventDispatcher::addKeyListener(Ref<KeyListener> listener, Node* owner) {
    keyListeners_.push_back({std::move(listener), owner});
}

void EventDispatcher::removeKeyListener(KeyListener* listener) {
    std::erase_if(keyListeners_, [&](const KeyEntry& e) { return e.listener.get() == listener; });
}

void EventDispatcher::removeListenersFor(const Node* owner) {
    // Listeners without an owner store null, so a null argument would otherwise remove them all.
    if (!owner) return;
    std::erase_if(touchListeners_, [&](const TouchEntry& e) { return e.owner == owner; });
    std::erase_if(keyListeners_, [&](const KeyEntry& e) { return e.owner == owner; });
}

bool EventDispatcher::isRegistered(const TouchListener* listener) const {
    return std::any_of(touchListeners_.begin(), touchListeners_.end(),
                       [&](const TouchEntry& e) { return e.listener.get() == listener; });
}

bool EventDispatcher::isRegistered(const KeyListener* listener) const {
    return std::any_of(keyListeners_.begin(), keyListeners_.end(),
                       [&](const KeyEntry& e) { return e.listener.get() == listener; });
}

// Follows the stored owner pointer, which does not keep the node alive, so a node's listeners must
// be removed before it is destroyed. One hidden ancestor is enough to make the owner inactive.
bool EventDispatcher::ownerActive(const Node* owner) const {
    if (!owner->isRunning()) return false;
    for (const Node* n = owner; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

namespace {

using ListenerMap = std::unordered_map<const Node*, std::vector<TouchListener*>>;

// Front-most first: the reverse of drawing order.
void collectFrontToBack(const Node* node, const ListenerMap& byOwner,
                        std::vector<TouchListener*>& out) {
    // Relies on the children being sorted by z order. Those at 0 or above are in front of their
    // parent, those below 0 behind it: for children at -1, 0 and 2 the order is 2, 0, the node
    // itself, -1.
    const auto& kids = node->children();
    std::size_t i = kids.size();
    while (i > 0 && kids[i - 1]->localZOrder() >= 0) {
        --i;
        collectFrontToBack(kids[i].get(), byOwner, out);
    }
    if (auto it = byOwner.find(node); it != byOwner.end())
        out.insert(out.end(), it->second.rbegin(), it->second.rend());
    while (i > 0) {
        --i;
        collectFrontToBack(kids[i].get(), byOwner, out);
    }
}

}  // namespace

std::vector<TouchListener*> EventDispatcher::touchOrder() const {
    std::vector<const TouchEntry*> fixed;
    ListenerMap byOwner;
    for (const auto& e : touchListeners_) {
        if (!e.listener->enabled) continue;
        if (e.owner) {
            if (ownerActive(e.owner)) byOwner[e.owner].push_back(e.listener.get());
        } else {
            fixed.push_back(&e);
        }
    }
    // Stable, so fixed listeners of equal priority are asked in the order they were added.
    std::stable_sort(fixed.begin(), fixed.end(), [](const TouchEntry* a, const TouchEntry* b) {
        return a->priority < b->priority;
    });
    std::vector<TouchListener*> order;
    for (const TouchEntry* e : fixed)
        if (e->priority < 0) order.push_back(e->listener.get());
    // The walk starts at the root, so listeners whose owner is outside the root's tree are not
    // asked.
    if (root_ && !byOwner.empty()) {
        // Several listeners on one node: the one added last is asked first, like a node in front.
        collectFrontToBack(root_, byOwner, order);
    }
    for (const TouchEntry* e : fixed)
        if (e->priority > 0) order.push_back(e->listener.get());
    return order;
}

void EventDispatcher::touchBegan(int id, Vec2 at) {
    if (blocked_) return;
    // An id that begins again without having ended is cancelled first, so its old claimants are
    // told that their touch is over.
    if (active_.count(id)) touchCancelled(id);
    ActiveTouch& active = active_[id];
    active.touch = make<Touch>();
    active.touch->begin(id, at);
    std::vector<Ref<TouchListener>> order;
    // Handles keep the listeners alive if a callback removes one further down the list.
    for (TouchListener* l : touchOrder()) order.emplace_back(l);
    for (auto& listener : order) {
        if (!listener->enabled || !listener->onBegan) continue;
        // A previous listener may have removed it.
        if (!isRegistered(listener.get())) continue;
        Ref<Touch> touch = active.touch;
        if (listener->onBegan(*touch)) {
            active_[id].claimants.push_back(listener);
            // A claimant that does not swallow lets the listeners behind it claim the same touch
            // too.
            if (listener->swallowTouches) break;
        }
    }
    if (active_[id].claimants.empty()) active_.erase(id);
}

void EventDispatcher::touchMoved(int id, Vec2 at) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Ref<Touch> touch = it->second.touch;
    touch->moveTo(at);
    // Copied, along with the touch handle above, because a callback may end or cancel this touch
    // and erase its entry.
    auto claimants = it->second.claimants;
    for (auto& l : claimants) {
        if (isRegistered(l.get()) && l->onMoved) l->onMoved(*touch);
    }
}

void EventDispatcher::touchEnded(int id, Vec2 at) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Ref<Touch> touch = it->second.touch;
    // Moves the touch first, so onEnded sees the final position.
    if (touch->location() != at) touch->moveTo(at);
    auto claimants = std::move(it->second.claimants);
    // Erased before the callbacks run, so one that blocks input cannot cancel this touch a second
    // time, and one that begins a new touch with the same id gets a fresh entry.
    active_.erase(it);
    for (auto& l : claimants) {
        if (isRegistered(l.get()) && l->onEnded) l->onEnded(*touch);
    }
}

void EventDispatcher::touchCancelled(int id) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Ref<Touch> touch = it->second.touch;
    auto claimants = std::move(it->second.claimants);
    active_.erase(it);
    for (auto& l : claimants) {
        if (isRegistered(l.get()) && l->onCancelled) l->onCancelled(*touch);
    }
}

// Unlike touches, keys need the owner to be running but not visible. A listener without an owner
// needs only to be enabled.
std::vector<Ref<KeyListener>> EventDispatcher::keyTargets() const {
    std::vector<Ref<KeyListener>> targets;
    for (const auto& e : keyListeners_)
        if (e.listener->enabled && (!e.owner || e.owner->isRunning()))
            targets.push_back(e.listener);
    return targets;
}

void EventDispatcher::keyPressed(int code) {
    if (areKeysBlocked()) {
        // Remembered so that the release stays silent too, even if the block has ended by then:
        // listeners should not get a release for a press they never heard.
        unheardKeys_.insert(code);
        return;
    }
    // An earlier listener may remove a later one, or destroy the layer that owns it.
    for (auto& l : keyTargets())
        if (isRegistered(l.get()) && l->onKeyPressed) l->onKeyPressed(code);
}

void EventDispatcher::keyReleased(int code) {
    // Erased before the block is tested. A mark left behind by a release during the block would
    // swallow the release of the next press that is heard.
    const bool pressedUnheard = unheardKeys_.erase(code) > 0;
    if (areKeysBlocked() || pressedUnheard) return;
    for (auto& l : keyTargets())
        if (isRegistered(l.get()) && l->onKeyReleased) l->onKeyReleased(code);
}

void EventDispatcher::setBlocked(bool blocked) {
    // Set before cancelling, so an onCancelled callback cannot start a new touch. The ids are
    // collected first because touchCancelled erases from active_.
    blocked_ = blocked;
    if (blocked) {
        std::vector<int> ids;
        for (auto& [id, _] : active_) ids.push_back(id);
        for (int id : ids) touchCancelled(id);
    }
}

void EventDispatcher::reset() {
    touchListeners_.clear();
    keyListeners_.clear();
    // Touches in progress are dropped without calling onCancelled.
    active_.clear();
    root_ = nullptr;
    blocked_ = false;
    keysBlocked_ = false;
    unheardKeys_.clear();
}

}  // namespace engine
