#include "plugins/Review.h"

#include "plugins/CallLog.h"

namespace plugin {

void Review::init() { CallLog::record(Channel::Services, "review.init"); }

// The prompt is something the player sees, so it is noted with the host calls.
void Review::show(bool /*force*/) { CallLog::record(Channel::Host, "review.show"); }

}  // namespace plugin
