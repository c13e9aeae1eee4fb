/*
 * Keeps the director's frame count from the launch and subtracts it from the current count on
 * request; until it is set, the answer is empty.
 */
#include "host/browser/PageSession.h"

#include "engine/Director.h"

namespace {
std::optional<uint64_t>& launchFrame() {
    static std::optional<uint64_t> frame;
    return frame;
}
}  // namespace

namespace page_session {

void launched(uint64_t directorFrames) { launchFrame() = directorFrames; }

std::optional<uint64_t> framesSinceLaunch() {
    if (!launchFrame()) return std::nullopt;
    return eng::Director::getInstance()->frames() - *launchFrame();
}

}  // namespace page_session
