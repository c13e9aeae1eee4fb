#pragma once
// Moves a file that cannot be used out of the way, so that a fresh one can take
// its place while the old bytes stay on disk for whoever wants to look at them.
#include <ctime>
#include <string>

namespace eng {

// Renames path, and its "-wal" and "-shm" companions if present, to
// "<path>.damaged-YYYYMMDD-HHMMSS" (local time of `when`), adding "-2", "-3", ...
// when that name is taken. Returns the new name of path, or "" with *error set
// when the move failed.
std::string moveDamagedAside(const std::string& path, std::time_t when, std::string* error);

}  // namespace eng
