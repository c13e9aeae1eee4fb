#include "host/FramePacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <SDL.h>

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Waits for input for up to `seconds`: SDL's own wait (whole milliseconds,
// woken by input) for the bulk, then a plain sleep, which the kernel keeps to
// a small fraction of a millisecond, for the rest.
bool waitForInput(double seconds) {
    const double until = steadySeconds() + seconds;
    for (;;) {
        const double left = until - steadySeconds();
        if (left <= 0) return false;
        if (left > 0.002) {
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>((left - 0.001) * 1000)) == 1) return true;
            continue;
        }
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
        return false;
    }
}

// A step this close to due counts as due: a sleep that ends a hair early must
// not cost a pass of the loop that does nothing.
constexpr double kEarly = 1e-4;

}  // namespace

FramePacing::FramePacing(std::function<double()> now, std::function<bool(double)> wait)
    : now_(std::move(now)), wait_(std::move(wait)), last_(now_()) {}

FramePacing::FramePacing() : FramePacing(steadySeconds, waitForInput) {}

void FramePacing::restart() {
    last_ = now_();
    owed_ = 0;
    idleAllowed_ = 0;
}

void FramePacing::catchUpIdle(const std::function<void()>& step) {
    if (idleAllowed_ == 0) return;
    const double t = now_();
    owed_ += t - last_;
    last_ = t;
    while (idleAllowed_ > 0 && owed_ + kEarly >= kStep) {
        owed_ -= kStep;
        --idleAllowed_;
        step();
    }
    idleAllowed_ = 0;
}

void FramePacing::runDue(const std::function<void()>& step) {
    const double t = now_();
    owed_ += t - last_;
    last_ = t;
    if (owed_ > kMostCatchUpSteps * kStep) owed_ = kMostCatchUpSteps * kStep;
    while (owed_ + kEarly >= kStep) {
        owed_ -= kStep;
        step();
    }
}

void FramePacing::waitForNext(uint64_t idleSteps) {
    // The wait for the next due step, plus the idle ones after it; a long
    // idle stretch is slept in pieces of a second, with nothing lost.
    const uint64_t skip = std::min<uint64_t>(idleSteps, 60);
    const double left = kStep * static_cast<double>(skip + 1) - (owed_ + sinceLast());
    if (left <= kEarly) return;
    idleAllowed_ = skip;
    wait_(left);
}
