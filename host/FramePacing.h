#pragma once
// The desktop loop's clock: turns wall time into game steps of exactly 1/60 s
// and sleeps between them. Without vsync each step is shown once, because the
// loop sleeps (to a fraction of a millisecond) until the next step is due
// instead of going round again at once. While the coming steps have nothing
// to do it sleeps through them, waking at once for input, and runs the steps
// it slept through before that input is delivered: the game sees every step,
// every timer and every touch at the same step as if it had never slept.
#include <cstdint>
#include <functional>

class FramePacing {
public:
    static constexpr double kStep = 1.0 / 60;
    // After a stall (a dragged window, a slow disk) the game catches up this
    // many steps at most, then carries on from now rather than racing.
    static constexpr int kMostCatchUpSteps = 4;

    // `now` reads a monotonic clock in seconds; `wait` sleeps at most the
    // given seconds and tells whether input arrived meanwhile.
    FramePacing(std::function<double()> now, std::function<bool(double)> wait);
    // The real clock and SDL's event queue.
    FramePacing();

    // Runs the steps that are due by now (at most kMostCatchUpSteps).
    void runDue(const std::function<void()>& step);
    // Sleeps until the next step is due; with idleSteps > 0 the loop may also
    // sleep through that many steps (they are run by catchUpIdle).
    void waitForNext(uint64_t idleSteps);
    // Runs the idle steps slept through so far; call before handling input.
    void catchUpIdle(const std::function<void()>& step);
    // Forgets the time so far (the game was in the background).
    void restart();

private:
    double sinceLast() const { return now_() - last_; }
    std::function<double()> now_;
    std::function<bool(double)> wait_;
    double last_ = 0;  // clock when `owed_` was last brought up to date
    double owed_ = 0;  // time not yet turned into steps
    uint64_t idleAllowed_ = 0;  // steps that may still be run late
};
