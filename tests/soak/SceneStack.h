#pragma once
// The scene stack after a frame: only the stacks the screen flow can reach,
//   [SplaceScreen], [MainScreen], [MainScreen, Theme], [PlayArea],
//   [PlayArea, PauseGame], [PlayArea, PauseGame, Theme], [GameOver],
// and no stopped screen left behind: every covered screen is stopped, the top
// one runs unless it has just asked for a change, and a screen a fade is
// leaving stays frozen.
#include <string>

namespace soak {

// Empty when the stack holds, else one line saying what is wrong.
std::string checkSceneStack();

}  // namespace soak
