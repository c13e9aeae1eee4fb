#include "engine/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace eng::user_folders {

std::filesystem::path base(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return std::filesystem::path(home && home[0] ? home : ".") / underHome;
}

}  // namespace eng::user_folders
