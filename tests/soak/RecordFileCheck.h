#pragma once
// The record file holds what the game holds: the soak reads the file anew,
// read-only, beside the game's own connection, and compares it key by key
// with the record in memory. Every write of the game is flushed at once, so
// after a frame nothing may be missing, different or extra.
#include <string>

namespace soak {

// Empty when the file equals the record in memory, else what differs.
std::string checkRecordFile(const std::string& path);

}  // namespace soak
