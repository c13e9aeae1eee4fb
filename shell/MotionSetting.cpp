#include "shell/MotionSetting.h"

namespace motion_setting {

namespace {
bool reducedMotion = false;
}  // namespace

bool reduced() { return reducedMotion; }
void setReduced(bool reduced) { reducedMotion = reduced; }

}  // namespace motion_setting
