#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

void Scheduler::scheduleUpdate(Node* node, UpdateDue due) {
    for (auto& u : updates_)
        if (u.node == node && !u.dead) {
            u.due = due;
            return;
        }
    updates_.push_back({node, false, due});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto& u : updates_)
        if (u.node == node) u.dead = true;
}

void Scheduler::schedule(Node* owner, const std::string& key, std::function<void(float)> fn, Ticks delay, bool once) {
    const uint64_t armed = inFrame_ ? frame_ : 0;
    for (auto& t : timers_) {
        if (!t.dead && t.owner == owner && t.key == key) {
            // One request per name: asking again restarts the wait.
            t.fn = std::move(fn);
            t.delay = delay;
            t.once = once;
            t.elapsed = 0;
            t.armedIn = armed;
            t.armedInTimers = inTimers_;
            return;
        }
    }
    timers_.push_back({owner, key, std::move(fn), delay, 0, once, false, armed, inTimers_});
}

void Scheduler::unschedule(Node* owner, const std::string& key) {
    for (auto& t : timers_)
        if (t.owner == owner && t.key == key) t.dead = true;
}

bool Scheduler::isScheduled(const Node* owner, const std::string& key) const {
    for (auto& t : timers_)
        if (!t.dead && t.owner == owner && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAll(Node* owner) {
    for (auto& t : timers_)
        if (t.owner == owner) t.dead = true;
    unscheduleUpdate(owner);
}

void Scheduler::runOnMainThread(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Scheduler::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void Scheduler::endFrame() { inFrame_ = false; }

void Scheduler::runPosted() {
    // Work posted while running waits for the next frame.
    std::vector<std::function<void()>> now;
    now.swap(posted_);
    for (auto& fn : now) fn();
}

void Scheduler::runUpdates(float dt) {
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (updates_[i].dead) continue;
        Node* node = updates_[i].node;
        if (node->isRunning()) node->update(dt);
    }
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                   updates_.end());
}

void Scheduler::runTimers(Ticks dt) {
    inTimers_ = true;
    float seconds = static_cast<float>(ticksToSeconds(dt));
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead || !t.owner->isRunning()) continue;
        // The frame a timer was armed in does not count towards its delay, whatever
        // phase armed it; one armed during this very phase waits for the next.
        if (t.armedIn == frame_ && inFrame_) {
            if (t.armedInTimers) continue;
        } else {
            t.elapsed += dt;
        }
        // Due at the frame nearest to its delay: after round(delay / dt) frames.
        if (2 * t.elapsed + dt <= 2 * t.delay) continue;
        if (t.once) {
            t.dead = true;
            auto fn = std::move(t.fn);
            fn(seconds);  // may add timers: `t` must not be used after this
        } else {
            // Keep what is left over, so a repeating timer does not drift.
            t.elapsed = t.delay > 0 ? t.elapsed - t.delay : 0;
            auto fn = t.fn;
            fn(seconds);
        }
    }
    inTimers_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
}

Ticks Scheduler::ticksUntilDue() const {
    if (!posted_.empty()) return 0;
    for (const auto& u : updates_)
        if (!u.dead && u.due == UpdateDue::EveryFrame && u.node->isRunning()) return 0;
    Ticks next = kNever;
    for (const auto& t : timers_)
        // A timer fires in the frame nearest its delay, up to half a frame early.
        if (!t.dead && t.owner->isRunning())
            next = std::min(next, std::max<Ticks>(0, t.delay - t.elapsed - kTicksPerFrame / 2));
    return next;
}

void Scheduler::clear() {
    updates_.clear();
    timers_.clear();
    posted_.clear();
}

}  // namespace eng
