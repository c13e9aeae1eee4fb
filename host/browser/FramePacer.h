#pragma once
// Turns the page's repaint callbacks, which come at the display's own rate
// (60, 90, 120 Hz or uneven), into the game's frames of exactly 1/60 s: each
// callback is told how many frames are due. A little slack absorbs jitter, so
// a 60 Hz display gets one frame per repaint; after a stall only a few frames
// are caught up and the rest of the lost time is dropped. While the coming
// frames have nothing to do, the page may sleep through them: those frames
// all run when it wakes, or before the input that woke it is delivered.
// For automation the game's clock may run a whole number of times faster
// than the page's: the frames stay 1/60 s each, there are only more of them.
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
        owed_ += elapsed * rate_;
        int n = static_cast<int>(std::floor((owed_ + kSlack * kFrameMs) / kFrameMs));
        if (n < 0) n = 0;
        const int most = kMaxFramesPerCall * rate_ + allowance_;
        allowance_ = 0;
        if (n > most) {
            owed_ = 0;
            dropped_ = true;
            return most;
        }
        owed_ -= n * kFrameMs;
        return n;
    }

    // The next `frames` frames have nothing to do and the page sleeps through
    // them: the next call may run them all, beyond the usual catch-up.
    void sleepThrough(int frames) { allowance_ = frames > 0 ? frames : 0; }

    // Input woke the page early: the frames slept through up to now, to run
    // before the input is delivered (at most those that were let sleep).
    int catchUp(double nowMs) {
        if (!started_ || allowance_ == 0) return 0;
        const double elapsed = nowMs > last_ ? nowMs - last_ : 0;
        last_ = nowMs;
        owed_ += elapsed * rate_;
        int n = static_cast<int>(std::floor(owed_ / kFrameMs));
        if (n > allowance_) n = allowance_;
        if (n < 0) n = 0;
        owed_ -= n * kFrameMs;
        allowance_ = 0;
        return n;
    }

    // The game's clock counts from `ms` on the page's clock (the page's
    // start), not from the first call: the first call runs the frames since
    // then, `most` at the most. The page's own loading screen is the first
    // part of the game's first screen.
    void startFrom(double ms, int most) {
        started_ = true;
        last_ = ms;
        owed_ = 0;
        allowance_ = most > kMaxFramesPerCall ? most - kMaxFramesPerCall : 0;
    }

    // Game seconds per second of the page's clock (1 to 16); the frames stay 1/60 s.
    void setRate(int rate) { rate_ = rate < 1 ? 1 : rate > 16 ? 16 : rate; }
    int rate() const { return rate_; }
    // How long the page sleeps, in its own milliseconds, through `frames` game frames.
    double sleepMs(int frames) const { return frames * kFrameMs / rate_; }

    // Forgets the time so far (the page was hidden): the next call runs one frame.
    void restart() {
        started_ = false;
        allowance_ = 0;
        dropped_ = true;
    }

    // Whether game time fell behind the page's clock since the last call
    // (a stall, a hidden page): what moves by the page's clock is set anew.
    bool takeDropped() {
        const bool was = dropped_;
        dropped_ = false;
        return was;
    }

private:
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;
    int allowance_ = 0;
    bool dropped_ = false;
    int rate_ = 1;
};
