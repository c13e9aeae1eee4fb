#pragma once
// The demo's three pictures: which moment each one shows, and a clean folder
// for them, so that no picture of an earlier run passes for one of this run.
#include <filesystem>
#include <string>

#include "host/DemoPlayer.h"

namespace demo_pictures {

// "menu.png", "board.png" or "gameover.png".
const char* nameOf(DemoPlayer::Moment m);
// Makes the folder and removes the demo's pictures from an earlier run (only
// those three names). False, with a reason, when the folder cannot be used.
bool prepareFolder(const std::filesystem::path& folder, std::string* error);

}  // namespace demo_pictures
