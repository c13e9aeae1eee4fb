#pragma once
// Whether the player asked for less motion: the desktop's --reduced-motion
// flag, or the browser's prefers-reduced-motion. It softens only the game's
// own decoration (squash, shakes, floating scores, bursts, the lift); the
// rules' own motions stay as they are.
namespace motion_setting {

bool reduced();
void setReduced(bool reduced);

}  // namespace motion_setting
