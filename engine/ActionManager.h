#pragma once
// Steps every running action once per frame. Actions of nodes that are not
// running (a covered scene) wait. Actions started during the action phase of
// a frame first advance in the next frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Action.h"

namespace eng {

class ActionManager {
public:
    Action* add(Node* target, ActionPtr action);
    void removeAllFrom(Node* target);
    void step(Ticks dt);
    size_t size() const { return entries_.size(); }
    // Whether the next frame advances any action (those of covered screens wait).
    bool anyRunning() const;
    // The same, leaving out the actions of the nodes `skip` names (by Node::arrival()).
    bool anyRunningBut(const std::function<bool(uint64_t)>& skip) const;
    // A node's live actions, in the order they are stepped.
    std::vector<const Action*> actionsOf(const Node* target) const;
    void clear();

private:
    struct Entry {
        Node* target;
        ActionPtr action;
        bool dead;
    };
    std::vector<Entry> entries_;
    bool stepping_ = false;
};

}  // namespace eng
