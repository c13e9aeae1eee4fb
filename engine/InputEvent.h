#pragma once
// One piece of player input as every host passes it around: a pointer (mouse
// or finger) going down, moving or up in design units (y up), the back key,
// or one of the keys a player can play with instead of touching.
// EventDispatcher::deliver hands it to the game; the desktop host's overlays
// see it first, and its keyboard player turns playing keys into touches.
#include "engine/Geometry.h"

namespace eng {

// Playing keys, by what they are on the keyboard; the host decides what each
// one means on the screen that is showing.
enum class PlayKey { Left, Right, Down, Space, Enter, Digit1, Digit2, Digit3, Digit4, H, D, P };

struct InputEvent {
    enum class Kind { Down, Move, Up, Back, Key };
    Kind kind = Kind::Down;
    int id = 0;  // 0 = mouse, 1.. = fingers
    Vec2 location;
    PlayKey key = PlayKey::Enter;  // Kind::Key only
};

}  // namespace eng
