/*
 * Maps the demo's moments to fixed file names and clears those names from the target folder before
 * a run.
 */
#include "host/DemoPictures.h"

namespace fs = std::filesystem;

namespace demo_pictures {

const char* nameOf(DemoPlayer::Moment m) {
    switch (m) {
    case DemoPlayer::Moment::MenuShown: return "menu.png";
    case DemoPlayer::Moment::BoardInPlay: return "board.png";
    case DemoPlayer::Moment::GameOverShown: break;
    }
    return "gameover.png";
}

bool prepareFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // This test decides, not the error from creating the folder: a folder that already exists is
    // fine.
    if (!fs::is_directory(folder, ec)) {
        *error = "cannot make the folder '" + folder.string() + "'";
        return false;
    }
    for (DemoPlayer::Moment m :
         {DemoPlayer::Moment::MenuShown, DemoPlayer::Moment::BoardInPlay, DemoPlayer::Moment::GameOverShown}) {
        const fs::path old = folder / nameOf(m);
        // Removing a file that does not exist sets no error, so a first run passes.
        if (fs::remove(old, ec); ec) {
            *error = "cannot remove the earlier picture '" + old.string() + "': " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace demo_pictures
