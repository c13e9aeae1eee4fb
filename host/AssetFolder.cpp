#include "host/AssetFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace asset_folder {

std::vector<std::string> candidates(const std::string& programDir) {
    const fs::path dir(programDir);
    // The installed layout's data folder, relative to the program's folder
    // (as the install rules place them), after the build tree's.
    return {(dir / "assets").lexically_normal().string(),
            (dir / MERGEFALL_ASSETS_FROM_PROGRAM).lexically_normal().string()};
}

std::string find(const std::string& programDir, std::string* looked) {
    if (programDir.empty()) {
        // Folders relative to the working folder would be a guess.
        if (looked) *looked = "no folder: the program's own folder is unknown";
        return "";
    }
    std::string list;
    for (const std::string& c : candidates(programDir)) {
        std::error_code ec;
        if (fs::is_directory(c, ec)) return c;
        list += (list.empty() ? "'" : " and '") + c + "'";
    }
    if (looked) *looked = list;
    return "";
}

std::string programDir(const char* argv0) {
    std::error_code ec;
    // The program's own file, whatever the working folder and the name it was called by.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) {
        if (!argv0 || !argv0[0]) return "";
        self = fs::absolute(argv0, ec);
        if (ec) return "";
        // A name found on the PATH (no slash in it) says nothing of the folder.
        if (std::string(argv0).find('/') == std::string::npos) return "";
    }
    return self.parent_path().string();
}

}  // namespace asset_folder
