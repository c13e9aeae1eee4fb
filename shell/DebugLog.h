#pragma once
// The game's debug log: tagged lines kept for the run (tests read them) and
// echoed to stderr only when MERGEFALL_DEBUG_LOG is set, so scripted runs keep
// stderr for their own messages.
#include <string>
#include <vector>

namespace debug_log {
void write(const std::string& tag, const std::string& text);
// "tag: text" lines in the order written.
const std::vector<std::string>& lines();
void clear();
}  // namespace debug_log
