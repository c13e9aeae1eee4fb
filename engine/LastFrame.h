#pragma once
// The frame a backend last drew, kept with its own copies of the names and
// texts (the nodes' strings may change before the next frame), so the next
// frame can be told apart from it: a frame equal to the one on the screen
// need not be drawn or shown again.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>

#include "engine/Backend.h"

namespace eng {

class LastFrame {
public:
    // Whether `frame` draws anything else than the kept frame (always, when none is kept).
    bool differs(const FrameList& frame) const { return !kept_ || !(frame == frame_); }
    // Keeps a copy of `frame`, which must not point into this object's own copy.
    void keep(const FrameList& frame);
    // Forgets the kept frame: the next one differs whatever it holds.
    void forget() { kept_ = false; }
    bool empty() const { return !kept_; }
    const FrameList& frame() const { return frame_; }
    // Counts the frames kept so far: it changes whenever the kept frame does.
    uint64_t generation() const { return generation_; }

private:
    std::string_view name(std::string_view n);

    FrameList frame_;
    bool kept_ = false;
    uint64_t generation_ = 0;
    // File and font names are few and come back every frame; texts change.
    std::set<std::string, std::less<>> names_;
    std::deque<std::string> texts_;
};

}  // namespace eng
