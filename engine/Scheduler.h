#pragma once
// Per-frame updates and named timers. Per frame, in this order: work posted to
// the main thread, actions, per-frame updates, timers. A timer of d seconds
// asked for anywhere in frame N (or between frames N and N + 1, where input
// arrives) fires in the timer phase of frame N + round(d x 60), whichever phase
// asked for it; only a timer that is due in its own frame (d below half a frame)
// and was asked for before that frame's timer phase fires in frame N itself. A
// repeating timer keeps the time left over at each firing, so it never drifts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Time.h"

namespace eng {

class Node;

// What a per-frame update needs of time. One that runs OnChange only answers
// what input, timers and actions changed (a look at the board after a move),
// so frames with nothing else to do may run late, all at once, before the
// next input, with the same outcome; EveryFrame is one that moves things itself.
enum class UpdateDue { EveryFrame, OnChange };

class Scheduler {
public:
    void scheduleUpdate(Node* node, UpdateDue due = UpdateDue::EveryFrame);
    void unscheduleUpdate(Node* node);
    // interval 0 = every frame; once = fire a single time after `delay`.
    void schedule(Node* owner, const std::string& key, std::function<void(float)> fn, Ticks delay, bool once);
    void unschedule(Node* owner, const std::string& key);
    bool isScheduled(const Node* owner, const std::string& key) const;
    void unscheduleAll(Node* owner);
    // Runs fn at the start of the next frame, on the main thread.
    void runOnMainThread(std::function<void()> fn);

    // The director brackets every frame's work with these.
    void beginFrame();
    void endFrame();
    void runPosted();
    void runUpdates(float dt);
    void runTimers(Ticks dt);
    void clear();
    size_t timerCount() const { return timers_.size(); }
    static constexpr Ticks kNever = INT64_MAX;
    // Time until the next frame that has work here: 0 when the coming frame
    // has (posted work, a per-frame update that is due every frame), else until the first timer is
    // due, kNever without any. Covered screens' updates and timers wait, so
    // they do not count.
    Ticks ticksUntilDue() const;

private:
    struct Update {
        Node* node;
        bool dead;
        UpdateDue due;
    };
    struct Timer {
        Node* owner;
        std::string key;
        std::function<void(float)> fn;
        Ticks delay;
        Ticks elapsed;  // counted over the frames after the one it was (re)armed in
        bool once;
        bool dead;
        uint64_t armedIn;     // frame in which it was (re)armed; 0 = between frames
        bool armedInTimers;   // (re)armed during that frame's timer phase
    };
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    std::vector<std::function<void()>> posted_;
    bool inFrame_ = false;
    bool inTimers_ = false;
    uint64_t frame_ = 0;  // number of the frame running, or of the last one run
};

}  // namespace eng
