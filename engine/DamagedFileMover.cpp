#include "engine/DamagedFileMover.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

bool taken(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

std::string moveDamagedAside(const std::string& path, std::time_t when, std::string* error) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;

    std::string target = base;
    for (int n = 2; taken(target) || taken(target + "-wal") || taken(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);

    // The main file first: once it is gone the path is free, but a "-wal" left
    // behind would be replayed into the fresh file, so that move must not fail either.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!taken(from)) continue;
        const std::string to = target + suffix;
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            if (error) *error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
            return "";
        }
    }
    return target;
}

}  // namespace eng
