#pragma once
// What the plain SDL2 programs beside the game in the window benchmarks share
// (bench/peer_window.cpp, bench/floor_whole_window.cpp,
// bench/floor_changed_rect.cpp): a window of the game's own size, and the
// game's pacing and statistics lines, so that each differs from the game only
// in how it draws.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plain_window {

// "WxH" (the game's window as the benchmark found it); without one, the
// game's own choice: 90 % of the usable height, the game area's shape.
inline bool sizeOf(const char* text, int* w, int* h) {
    if (text && std::sscanf(text, "%dx%d", w, h) == 2 && *w > 0 && *h > 0) return true;
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    *h = static_cast<int>(usable.h * 0.9f);
    *w = static_cast<int>(*h * 768.0f / (1024.0f / 0.76f));
    return text == nullptr;
}

// With MERGEFALL_FRAME_STATS set: "first-frame" once, then a line a second of
// frames shown, as the game prints them.
class Pacing {
public:
    Pacing() : stats_(std::getenv("MERGEFALL_FRAME_STATS") != nullptr) {
        freq_ = SDL_GetPerformanceFrequency();
        second_ = frameStart_ = SDL_GetPerformanceCounter();
    }
    // After a frame was shown; `animated` sleeps the rest of the 1/60 s
    // (vsync, where it works, has already waited in the present).
    void shown(bool animated) {
        ++shown_;
        if (stats_ && first_) std::printf("first-frame\n"), std::fflush(stdout);
        first_ = false;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / freq_;
        if (animated && spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        frameStart_ = SDL_GetPerformanceCounter();
        const double since = static_cast<double>(frameStart_ - second_) / freq_;
        if (stats_ && since >= 1.0) {
            std::printf("frame-stats: seconds=%.3f shown=%d changed=%d steps=%d\n", since, shown_, shown_, shown_);
            std::fflush(stdout);
            shown_ = 0;
            second_ = frameStart_;
        }
    }

private:
    bool stats_;
    bool first_ = true;
    Uint64 freq_, second_, frameStart_;
    int shown_ = 0;
};

// True once the window was closed.
inline bool closed() {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
    return quit;
}

}  // namespace plain_window
