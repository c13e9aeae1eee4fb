#pragma once
// Touch and key delivery. One-by-one touch listeners are tied to a node and
// asked in scene-graph order, the node drawn on top first; a listener whose
// began handler returns true claims the touch and, when it swallows, no other
// listener sees it. Listeners of nodes that are not running get nothing.
// One switch turns the whole dispatcher off and on.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/InputEvent.h"

namespace eng {

class Node;

inline constexpr int kKeyBack = 6;

struct Touch {
    int id = 0;
    Vec2 location;  // design units, y up
    Vec2 getLocation() const { return location; }
};

struct TouchListener {
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    bool swallowTouches = false;
};

struct KeyListener {
    std::function<void(int keyCode)> onKeyReleased;
};

class EventDispatcher {
public:
    uint64_t addTouchListener(TouchListener listener, Node* node);
    uint64_t addKeyListener(KeyListener listener, Node* node);
    void removeListener(uint64_t id);
    void removeListenersFor(Node* node);
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void keyReleased(int keyCode);
    // The one way from a host's input to the calls above.
    void deliver(const InputEvent& in);
    void clear();

private:
    struct Entry {
        uint64_t id;
        Node* node;
        bool isTouch;
        TouchListener touch;
        KeyListener key;
        bool dead;
    };
    std::vector<Entry*> inPriorityOrder(bool touch);
    Entry* find(uint64_t id);
    void purge();

    std::vector<std::unique_ptr<Entry>> entries_;
    struct Claim {
        int touchId;
        std::vector<uint64_t> listeners;
    };
    std::vector<Claim> claims_;
    uint64_t nextId_ = 1;
    bool enabled_ = true;
    int dispatching_ = 0;
};

}  // namespace eng
