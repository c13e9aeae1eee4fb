#pragma once
// What the page's automation needs to know of this visit.
#include <cstdint>
#include <optional>

namespace page_session {
// The launch happened when the director had run this many frames.
void launched(uint64_t directorFrames);
// Frames since the launch; empty before it.
std::optional<uint64_t> framesSinceLaunch();
}  // namespace page_session
