#pragma once
// Shows the play screen's moments one after another instead of over each
// other: the moments one step of play brings (a 2048, a new best, a level)
// in that order, each for its own time, then the next. Only the decoration
// waits: the rules have long gone on, and nothing here holds them.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

class MomentQueue {
public:
    // Order among the moments of one step.
    enum class Rank { Clear2048 = 0, NewBest = 1, LevelUp = 2, Lesson = 3 };
    struct Moment {
        Rank rank = Rank::Lesson;
        // What shows: a picture with a line of text on it (none for a moment
        // that is only its onShow).
        std::string picture;
        std::string text;
        eng::Vec2 at;
        float seconds = 1.2f;
        float scale = 1.0f;
        // Runs as the moment shows (a burst with it).
        std::function<void()> onShow;
    };

    // The moments are shown on `layer`, which the queue also runs its waits on.
    explicit MomentQueue(eng::Node* layer);

    // Collects a moment of the current step; start() puts the step's moments in order.
    void add(Moment moment) { step_.push_back(std::move(moment)); }
    void start();
    // Shows `moment` at once: the one showing gives way, the waiting ones wait on.
    void interrupt(Moment moment);
    // While held, no new moment begins (the one showing ends as it would).
    void hold(bool held);
    bool showing() const { return showing_; }
    size_t waiting() const { return queue_.size() + step_.size(); }

private:
    void showNext();

    // The moment showing: its picture on the stage, its wait on the clock,
    // both of the queue's own, so that it can be cut short.
    eng::Node* stage_;
    eng::Node* clock_;
    std::vector<Moment> step_;
    std::deque<Moment> queue_;
    bool showing_ = false;
    bool held_ = false;
};
