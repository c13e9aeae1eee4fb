/*
 * Keeps a list of entries pairing a node with an action and advances them in insertion order.
 * Adding raises the node's running-action count, and marking an entry dead lowers it. During a
 * step, finished or removed entries are only marked, and the sweep at its end erases them.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

Action* ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action) return nullptr;
    action->startWithTarget(target);
    // Taken before the move below hands the action to the entry; the pointer dangles once that
    // entry is erased.
    Action* raw = action.get();
    entries_.push_back({target, std::move(action), false});
    target->adjustRunningActions(+1);
    return raw;
}

void ActionManager::removeAllFrom(Node* target) {
    for (auto& e : entries_) {
        if (!e.dead && e.target == target) {
            e.dead = true;
            target->adjustRunningActions(-1);
        }
    }
    // Erasing mid-step would shift the indices step() uses and could destroy the action whose
    // callback is running.
    if (!stepping_) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                       entries_.end());
    }
}

void ActionManager::step(Ticks dt) {
    stepping_ = true;
    // Entries added while stepping start advancing in the next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || !entries_[i].target->isRunning()) continue;
        // The vector may grow (and move) while the action runs a callback.
        Action* a = entries_[i].action.get();
        Ticks left = a->step(dt);
        // Zero or more means finished. The callback may already have removed this entry through
        // removeAllFrom, so checking dead again avoids lowering the count twice.
        if (left >= 0 && !entries_[i].dead) {
            entries_[i].dead = true;
            entries_[i].target->adjustRunningActions(-1);
        }
    }
    stepping_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

bool ActionManager::anyRunning() const {
    for (const auto& e : entries_)
        if (!e.dead && e.target->isRunning()) return true;
    return false;
}

bool ActionManager::anyRunningBut(const std::function<bool(uint64_t)>& skip) const {
    for (const auto& e : entries_)
        if (!e.dead && e.target->isRunning() && !skip(e.target->arrival())) return true;
    return false;
}

std::vector<const Action*> ActionManager::actionsOf(const Node* target) const {
    std::vector<const Action*> out;
    for (const auto& e : entries_)
        if (!e.dead && e.target == target) out.push_back(e.action.get());
    return out;
}

void ActionManager::clear() { entries_.clear(); }

}  // namespace eng
