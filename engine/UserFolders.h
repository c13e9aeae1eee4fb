#pragma once
// The player's own folders as the XDG base directories name them: the game's
// record under the data folder, the window's placement under the config one.
#include <filesystem>

namespace eng::user_folders {

// $VARIABLE when it holds an absolute path (a relative one would move with the
// working folder), else the home folder (from $HOME, or the user database)
// joined with `underHome`, such as ".local/share" or ".config".
std::filesystem::path base(const char* variable, const char* underHome);

}  // namespace eng::user_folders
