#pragma once
// One piece of player input as every host passes it around: a pointer (mouse
// or finger) going down, moving or up in design units (y up), the back key,
// one of the keys a player can play with instead of touching, or a game pad's
// button.
// EventDispatcher::deliver hands it to the game; the desktop host's overlays
// see it first, and its keyboard player turns playing keys into touches.
#include "engine/Geometry.h"

namespace eng {

// Playing keys, by what they are on the keyboard; the host decides what each
// one means on the screen that is showing.
enum class PlayKey { Left, Right, Down, Space, Enter, Digit1, Digit2, Digit3, Digit4, H, D, P };
// A game pad's buttons, by where they are on the pad (the left stick pushed
// to a side counts as that side of the D-pad); the host decides what each means.
enum class PadButton { Left, Right, Up, Down, A, B, X, Y, Start };

struct InputEvent {
    enum class Kind { Down, Move, Up, Back, Key, Pad };
    Kind kind = Kind::Down;
    int id = 0;  // 0 = mouse, 1.. = fingers
    Vec2 location;
    PlayKey key = PlayKey::Enter;  // Kind::Key only
    PadButton pad = PadButton::A;  // Kind::Pad only
};

}  // namespace eng
