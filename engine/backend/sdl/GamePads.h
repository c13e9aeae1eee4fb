#pragma once
// Game pads through SDL's game controller API: every pad plugged in, before
// the window opened or while the game runs, is opened when SDL reports it and
// closed when it goes. A pad's D-pad, its left stick pushed to a side, and its
// A, B, X, Y and Start buttons become presses of eng::PadButton; what a press
// means is the host's to say. Several pads play as one.
#include <map>
#include <optional>

#include "engine/InputEvent.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class GamePads {
public:
    GamePads() = default;
    ~GamePads() { stop(); }
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Starts SDL's game controller subsystem; the pads already plugged in are
    // then reported as added. False (and no pads) when it cannot start.
    bool start();
    // Closes the pads and the subsystem this started; before SDL_Quit.
    void stop();
    // A pad's own event: hot-plug is handled here, a press is returned.
    // Nothing for any other event.
    std::optional<PadButton> handle(const SDL_Event& e);
    // The pads open now.
    int connected() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int stickX = 0, stickY = 0;  // the side the left stick is pushed to: -1, 0 or 1
    };
    std::optional<PadButton> stickMoved(Pad& pad, bool horizontal, int value);

    std::map<int, Pad> pads_;  // by SDL's joystick instance id
    bool started_ = false;
};

}  // namespace eng
