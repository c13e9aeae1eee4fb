#pragma once
// Where the pictures, sounds and font are when --assets names no folder:
// found from the program's own place, so that a build tree (the folder
// "assets" beside the program), an installed prefix and a prefix moved
// elsewhere whole (the data folder relative to the program's, as installed)
// all work without a path baked in at build time.
#include <string>
#include <vector>

namespace asset_folder {

// The folders looked at for a program in `programDir`, in order.
std::vector<std::string> candidates(const std::string& programDir);
// The first candidate that is a folder, or "" with the folders looked at
// listed in `looked` (for the message).
std::string find(const std::string& programDir, std::string* looked);
// The folder holding the running program (through /proc/self/exe, else
// argv[0]); "" when neither says.
std::string programDir(const char* argv0);

}  // namespace asset_folder
