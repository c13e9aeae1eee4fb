#pragma once
// A once-a-second line on standard output about the window's loop, for the
// benchmarks (MERGEFALL_FRAME_STATS=1): frames shown, frames that changed
// (each should be shown) and game steps in that second, and the longest pass of the loop, both as the main thread's own CPU
// time and as wall time (drawing and presenting included, the sleep between
// passes not), and of the frames shown those drawn only where they changed
// with the pixels drawn for them. It prints "first-frame" with that pass's times once the first
// frame was shown; that pass, part of the launch, is left out of the worst.
#include <cstdint>
#include <cstdio>
#include <ctime>

class FrameStats {
public:
    FrameStats();
    bool enabled() const { return enabled_; }
    void passBegins();
    // At the end of a pass, before the loop sleeps.
    void passEnds(uint64_t shownFrames, uint64_t changedFrames, uint64_t steps, uint64_t partialFrames = 0,
                  uint64_t partialPixels = 0);

private:
    static double clock(clockid_t id);
    bool enabled_ = false;
    bool firstShown_ = false;
    double passWall_ = 0, passCpu_ = 0;
    double worstWall_ = 0, worstCpu_ = 0;
    double since_ = 0;
    uint64_t shownAt_ = 0, changedAt_ = 0, stepsAt_ = 0, partialAt_ = 0, pixelsAt_ = 0;
};
