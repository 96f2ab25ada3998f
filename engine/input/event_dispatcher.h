#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/touch.h"

namespace engine {

class Node;

// Routes touches and keys to listeners. Listeners bound to a node ("scene-graph priority") are
// asked front-most node first, and only while their node is on screen and visible up its chain.
// Fixed-priority listeners come before them when their priority is below 0 and after them when
// it is above 0, lower numbers first.
class EventDispatcher {
  public:
    void addTouchListener(Ref<TouchListener> listener, Node* owner);
    void addTouchListenerWithPriority(Ref<TouchListener> listener, int priority);
    void removeTouchListener(TouchListener* listener);
    void addKeyListener(Ref<KeyListener> listener, Node* owner);
    void removeKeyListener(KeyListener* listener);
    // Drops every listener bound to the node (it is being cleaned up or destroyed).
    void removeListenersFor(const Node* owner);

    // Input from the platform, in design coordinates. id identifies the finger.
    void touchBegan(int id, Vec2 at);
    void touchMoved(int id, Vec2 at);
    void touchEnded(int id, Vec2 at);
    void touchCancelled(int id);
    void keyPressed(int code);
    void keyReleased(int code);

    // Touches are ignored while input is blocked (a scene transition is running); touches that
    // were claimed before are cancelled.
    void setBlocked(bool blocked);
    bool isBlocked() const { return blocked_; }
    // Keys are held back from the moment a scene change is asked for until it is complete, as
    // well as while input is blocked, so one key press is never handled by two screens. A key
    // pressed while they are held back stays unheard on its release too.
    void setKeysBlocked(bool blocked) { keysBlocked_ = blocked; }
    bool areKeysBlocked() const { return blocked_ || keysBlocked_; }

    // Root of the scene-graph walk (the running scene).
    void setRoot(Node* root) { root_ = root; }
    void reset();

  private:
    struct TouchEntry {
        Ref<TouchListener> listener;
        Node* owner;  // null for fixed priority
        int priority;
    };
    struct KeyEntry {
        Ref<KeyListener> listener;
        Node* owner;
    };
    struct ActiveTouch {
        Ref<Touch> touch;
        std::vector<Ref<TouchListener>> claimants;
    };
    std::vector<TouchListener*> touchOrder() const;
    bool ownerActive(const Node* owner) const;
    bool isRegistered(const TouchListener* listener) const;
    bool isRegistered(const KeyListener* listener) const;
    std::vector<Ref<KeyListener>> keyTargets() const;

    std::vector<TouchEntry> touchListeners_;
    std::vector<KeyEntry> keyListeners_;
    std::map<int, ActiveTouch> active_;
    Node* root_ = nullptr;
    bool blocked_ = false;
    bool keysBlocked_ = false;
    std::set<int> unheardKeys_;
};

}  // namespace engine
