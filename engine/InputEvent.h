#pragma once
// One piece of player input as every host passes it around: a pointer (mouse
// or finger) going down, moving or up in design units (y up), or the back key.
// EventDispatcher::deliver hands it to the game; the desktop host's overlays
// see it first.
#include "engine/Geometry.h"

namespace eng {

struct InputEvent {
    enum class Kind { Down, Move, Up, Back };
    Kind kind = Kind::Down;
    int id = 0;  // 0 = mouse, 1.. = fingers
    Vec2 location;
};

}  // namespace eng
