#pragma once
// The press of a button, the same on every screen: it shrinks to 0.9 of its
// standard scale and back in 0.2 s each way, then rests.
#include "engine/Action.h"

namespace design {

inline constexpr float kPressedFactor = 0.9f;
inline constexpr float kPressStepSeconds = 0.2f;

// Scale down and back; then `restSeconds` more during which the button stays busy.
eng::ActionPtr pressSteps(float restSeconds);

}  // namespace design
