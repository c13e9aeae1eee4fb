#include "host/FrameStats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

FrameStats::FrameStats() {
    const char* on = std::getenv("MERGEFALL_FRAME_STATS");
    // Unset, empty or exactly "0" means off; both pass methods then return before reading a clock.
    enabled_ = on && *on && std::strcmp(on, "0") != 0;
    since_ = clock(CLOCK_MONOTONIC);
}

double FrameStats::clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void FrameStats::passBegins() {
    if (!enabled_) return;
    passWall_ = clock(CLOCK_MONOTONIC);
    passCpu_ = clock(CLOCK_THREAD_CPUTIME_ID);
}

void FrameStats::passEnds(uint64_t shownFrames, uint64_t changedFrames, uint64_t steps, uint64_t partialFrames,
                          uint64_t partialPixels) {
    if (!enabled_) return;
    const double wall = clock(CLOCK_MONOTONIC);
    const double cpu = clock(CLOCK_THREAD_CPUTIME_ID) - passCpu_;
    if (shownFrames > 0 && !firstShown_) {
        // The first frame shown belongs to the launch (the drawing set-up's
        // own first use comes with it): told apart from the frames of play.
        firstShown_ = true;
        std::printf("first-frame cpu_ms=%.2f wall_ms=%.2f\n", cpu * 1000, (wall - passWall_) * 1000);
        std::fflush(stdout);
    } else {
        worstWall_ = std::max(worstWall_, wall - passWall_);
        worstCpu_ = std::max(worstCpu_, cpu);
    }
    if (wall - since_ < 1.0) return;
    std::printf("frame-stats: seconds=%.3f shown=%llu changed=%llu steps=%llu worst_cpu_ms=%.2f worst_wall_ms=%.2f "
                "partial=%llu partial_px=%llu\n",
                wall - since_, static_cast<unsigned long long>(shownFrames - shownAt_),
                static_cast<unsigned long long>(changedFrames - changedAt_),
                static_cast<unsigned long long>(steps - stepsAt_), worstCpu_ * 1000, worstWall_ * 1000,
                static_cast<unsigned long long>(partialFrames - partialAt_),
                static_cast<unsigned long long>(partialPixels - pixelsAt_));
    std::fflush(stdout);
    since_ = wall;
    shownAt_ = shownFrames;
    changedAt_ = changedFrames;
    stepsAt_ = steps;
    partialAt_ = partialFrames;
    pixelsAt_ = partialPixels;
    worstWall_ = worstCpu_ = 0;
}
