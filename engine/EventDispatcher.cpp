#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"

namespace eng {

namespace {
// Draw order of every node of the running scenes: later = drawn on top.
void visitOrder(const Node* n, std::unordered_map<const Node*, int>& order, int& counter) {
    // Numbers the tree in order: children with negative z, the node itself, then the other
    // children. This relies on the children being sorted by z, since the first loop stops at the
    // first one that is not negative. Children at z -1, 0 and 2 under a root give -1 the number 0,
    // the root 1, and the others 2 and 3.
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitOrder(kids[i], order, counter);
    order[n] = counter++;
    for (; i < kids.size(); ++i) visitOrder(kids[i], order, counter);
}
}  // namespace

void EventDispatcher::deliver(const InputEvent& in) {
    switch (in.kind) {
    case InputEvent::Kind::Down: touchBegan(in.id, in.location); break;
    case InputEvent::Kind::Move: touchMoved(in.id, in.location); break;
    case InputEvent::Kind::Up: touchEnded(in.id, in.location); break;
    case InputEvent::Kind::Back: keyReleased(kKeyBack); break;
    case InputEvent::Kind::Key:  // playing keys and pads mean something only to a host that plays them
    case InputEvent::Kind::Pad: break;
    }
}

uint64_t EventDispatcher::addTouchListener(TouchListener listener, Node* node) {
    auto e = std::make_unique<Entry>();
    // Ids start at 1, which leaves 0 free to mean "no listener", as Layer uses it.
    e->id = nextId_++;
    e->node = node;
    e->isTouch = true;
    e->touch = std::move(listener);
    e->dead = false;
    entries_.push_back(std::move(e));
    return entries_.back()->id;
}

uint64_t EventDispatcher::addKeyListener(KeyListener listener, Node* node) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->node = node;
    e->isTouch = false;
    e->key = std::move(listener);
    e->dead = false;
    entries_.push_back(std::move(e));
    return entries_.back()->id;
}

void EventDispatcher::removeListener(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->dead = true;
    purge();
}

void EventDispatcher::removeListenersFor(Node* node) {
    for (auto& e : entries_)
        if (e->node == node) e->dead = true;
    purge();
}

void EventDispatcher::purge() {
    // While a delivery runs, its loop holds raw Entry pointers and the handler being called lives
    // inside an entry, so erasing has to wait. Each delivery calls purge again after lowering the
    // counter.
    if (dispatching_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

// Claims store ids instead of pointers because an entry can be erased between two events of one
// touch; a removed listener then simply comes back as null.
EventDispatcher::Entry* EventDispatcher::find(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id && !e->dead) return e.get();
    return nullptr;
}

std::vector<EventDispatcher::Entry*> EventDispatcher::inPriorityOrder(bool touch) {
    std::unordered_map<const Node*, int> order;
    int counter = 0;
    // One counter runs across all scenes, so nodes of a later scene in the stack rank above those
    // of an earlier one.
    for (Scene* s : Director::getInstance()->stack()) visitOrder(s, order, counter);
    std::vector<std::pair<int, Entry*>> ranked;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->isTouch != touch || !e->node->isRunning()) continue;
        auto it = order.find(e->node);
        // A node that is not in any stacked scene has no rank and is left out.
        if (it == order.end()) continue;
        ranked.push_back({it->second, e});
    }
    // Top-most node first; for one node the listener added last first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        // Ranks 7, 3, 7 with ids 1, 2, 3 come out as ids 3, 1, 2.
        if (a.first != b.first) return a.first > b.first;
        return a.second->id > b.second->id;
    });
    std::vector<Entry*> out;
    for (auto& r : ranked) out.push_back(r.second);
    return out;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (!enabled_) return;
    // A counter instead of a flag, so that a delivery started from inside a handler does not let
    // purge run while the outer one is still looping.
    ++dispatching_;
    // A claim can be left over when its end arrived while the dispatcher was disabled. Dropping it
    // keeps one claim per touch id, which touchMoved and touchEnded count on when they stop at the
    // first match.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.touchId == id; }),
                  claims_.end());
    Claim claim{id, {}};
    Touch touch{id, location};
    for (Entry* e : inPriorityOrder(true)) {
        // The list was built before any handler ran, so each entry is checked again: an earlier
        // handler may have removed this listener or stopped its node.
        if (e->dead || !e->node->isRunning() || !e->touch.onTouchBegan) continue;
        if (e->touch.onTouchBegan(&touch)) {
            claim.listeners.push_back(e->id);
            // Only a listener that both accepts and swallows ends the search. One that accepts
            // without swallowing shares the touch with listeners below it, and all of them go into
            // the same claim.
            if (e->touch.swallowTouches) break;
        }
    }
    if (!claim.listeners.empty()) claims_.push_back(std::move(claim));
    --dispatching_;
    purge();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    if (!enabled_) return;
    ++dispatching_;
    Touch touch{id, location};
    for (auto& c : claims_) {
        if (c.touchId != id) continue;
        // Works on a copy, and leaves the outer loop right after it, because a handler may change
        // claims_ and invalidate the reference c.
        auto ids = c.listeners;
        for (uint64_t lid : ids) {
            Entry* e = find(lid);
            if (e && e->node->isRunning() && e->touch.onTouchMoved) e->touch.onTouchMoved(&touch);
        }
        break;
    }
    --dispatching_;
    purge();
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    if (!enabled_) return;
    ++dispatching_;
    Touch touch{id, location};
    std::vector<uint64_t> ids;
    for (auto it = claims_.begin(); it != claims_.end(); ++it) {
        if (it->touchId == id) {
            // The claim is taken out before any handler runs, so the touch is already over for the
            // dispatcher if a handler starts a new one with the same id.
            ids = std::move(it->listeners);
            claims_.erase(it);
            break;
        }
    }
    for (uint64_t lid : ids) {
        Entry* e = find(lid);
        if (e && e->node->isRunning() && e->touch.onTouchEnded) e->touch.onTouchEnded(&touch);
    }
    --dispatching_;
    purge();
}

void EventDispatcher::keyReleased(int keyCode) {
    if (!enabled_) return;
    ++dispatching_;
    // Keys have no claims and no swallowing: each running key listener gets the release, top node
    // first.
    for (Entry* e : inPriorityOrder(false)) {
        if (e->dead || !e->node->isRunning() || !e->key.onKeyReleased) continue;
        e->key.onKeyReleased(keyCode);
    }
    --dispatching_;
    purge();
}

void EventDispatcher::clear() {
    // Erases at once, whatever dispatching_ says, so this must not be called from a handler.
    // nextId_ keeps counting, so an id handed out earlier cannot match a listener added later.
    entries_.clear();
    claims_.clear();
    enabled_ = true;
}

}  // namespace eng
