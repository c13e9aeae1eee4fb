#pragma once
// Turns the page's repaint callbacks, which come at the display's own rate
// (60, 90, 120 Hz or uneven), into the game's frames of exactly 1/60 s: each
// callback is told how many frames are due. A little slack absorbs jitter, so
// a 60 Hz display gets one frame per repaint; after a stall only a few frames
// are caught up and the rest of the lost time is dropped.
// Plain C++ (no browser needed), so the native tests check it too.
#include <cmath>

class FramePacer {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr int kMaxFramesPerCall = 4;
    static constexpr double kSlack = 0.25;  // of a frame

    // The number of frames to run now; nowMs is the page's monotonic clock.
    int framesDue(double nowMs) {
        if (!started_) {
            started_ = true;
            last_ = nowMs;
            owed_ = 0;
            return 1;
        }
        const double elapsed = nowMs > last_ ? nowMs - last_ : 0;
        last_ = nowMs;
        owed_ += elapsed;
        int n = static_cast<int>(std::floor((owed_ + kSlack * kFrameMs) / kFrameMs));
        if (n < 0) n = 0;
        if (n > kMaxFramesPerCall) {
            owed_ = 0;
            return kMaxFramesPerCall;
        }
        owed_ -= n * kFrameMs;
        return n;
    }

    // Forgets the time so far (the page was hidden): the next call runs one frame.
    void restart() { started_ = false; }

private:
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;
};
