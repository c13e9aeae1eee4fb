// The one line per unusable asset file. Apart from the PNG checks so that a
// build without zlib and libpng (the browser's) still names its bad files.
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/AssetCheck.h"

namespace eng::asset_check {

void report(const std::string& path, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> guard(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "mergefall: asset %s: %s\n", path.c_str(), problem.c_str());
    std::fflush(stderr);
}

}  // namespace eng::asset_check
