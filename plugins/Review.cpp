#include "plugins/Review.h"

#include <utility>

#include "plugins/CallLog.h"

namespace plugin {

namespace {
std::function<void()>& showObserver() {
    static std::function<void()> observer;
    return observer;
}
}  // namespace

void Review::init() { CallLog::record(Channel::Services, "review.init"); }

// The prompt is something the player sees, so it is noted with the host calls.
void Review::show(bool /*force*/) {
    CallLog::record(Channel::Host, "review.show");
    if (showObserver()) showObserver()();
}

void Review::setShowObserver(std::function<void()> observer) { showObserver() = std::move(observer); }

}  // namespace plugin
