#pragma once
// A game pad plays as the keyboard does: each button stands for a key, and a
// press goes wherever that key's press goes (InputRouter), so the exit prompt,
// the ad stand-in, the menus' focus ring and the play screen all take the pad
// unchanged.
//
//   D-pad or left stick left / right   Left / Right (a column, or the focus)
//   D-pad or left stick down            Down (let go of the brick)
//   A                                   Enter (drop, or press the focused button)
//   B                                   the back key
//   X                                   H (the hammer)
//   Y                                   D (discard)
//   Start                               P (pause, and resume)
// Up means nothing: the keyboard has no key for it either.
#include <optional>

#include "engine/InputEvent.h"

namespace pad_mapping {

// The key event the button stands for; nothing for a button without one.
std::optional<eng::InputEvent> asKey(eng::PadButton button);

}  // namespace pad_mapping
