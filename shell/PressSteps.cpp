/*
 * Builds a button's press from its standard scale at the time of the call; the whole sequence
 * lasts 0.4 s plus restSeconds.
 */
#include "shell/PressSteps.h"

#include "shell/Globals.h"

namespace design {

eng::ActionPtr pressSteps(float restSeconds) {
    const float x = stdScaleX(), y = stdScaleY();
    return eng::Sequence::create(eng::ScaleTo::create(kPressStepSeconds, kPressedFactor * x, kPressedFactor * y),
                                 eng::ScaleTo::create(kPressStepSeconds, x, y), eng::DelayTime::create(restSeconds));
}

}  // namespace design
