// The long monkey soak: many seeds, each a run of the real game under random
// input for many virtual minutes, every invariant checked after every frame.
//   mergefall_soak [--seeds A-B | --seed N] [--minutes M] [--scripts DIR] [--keep-scripts]
//                [--assets DIR]
// Prints one line per seed; a broken seed also leaves its replay script in DIR
// (default: the current folder; with --keep-scripts every seed does) and the
// end of that script on stdout.
// Exit code: 0 every seed held, 1 some seed broke, 2 bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/soak/SoakRun.h"

namespace fs = std::filesystem;

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "mergefall_soak: %s\n"
                 "usage: mergefall_soak [--seeds A-B | --seed N] [--minutes M] [--scripts DIR] [--keep-scripts] "
                 "[--assets DIR]\n",
                 why.c_str());
    return 2;
}

bool parseCount(const std::string& s, uint64_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t first = 1, last = 1;
    double minutes = 20;
    std::string scripts = ".";
    std::string assets = MERGEFALL_DEFAULT_ASSETS;
    bool keepScripts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--keep-scripts") {
            keepScripts = true;
            continue;
        }
        if (i + 1 >= argc) return usage("'" + flag + "' needs a value");
        const std::string v = argv[++i];
        if (flag == "--seed") {
            if (!parseCount(v, &first)) return usage("--seed needs a whole number, not '" + v + "'");
            last = first;
        } else if (flag == "--seeds") {
            const size_t dash = v.find('-');
            if (dash == std::string::npos || !parseCount(v.substr(0, dash), &first) ||
                !parseCount(v.substr(dash + 1), &last) || last < first)
                return usage("--seeds needs a range A-B with A <= B, not '" + v + "'");
        } else if (flag == "--minutes") {
            char* end = nullptr;
            minutes = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(minutes > 0) || minutes > 1e6)
                return usage("--minutes needs a positive number, not '" + v + "'");
        } else if (flag == "--scripts") {
            scripts = v;
        } else if (flag == "--assets") {
            assets = v;
        } else {
            return usage("unknown flag '" + flag + "'");
        }
    }

    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "mergefall-soak-XXXXXX").string();
    if (!mkdtemp(folder.data())) return usage("cannot make a folder for the record files: " + std::string(std::strerror(errno)));

    int broken = 0;
    for (uint64_t seed = first; seed <= last; ++seed) {
        soak::RunOptions options;
        options.seed = seed;
        options.minutes = minutes;
        options.storePath = (fs::path(folder) / ("seed-" + std::to_string(seed) + ".sqlite")).string();
        options.assetDir = assets;
        const soak::RunResult r = soak::runSoak(options);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(options.storePath + suffix, ec);
        const fs::path file = fs::path(scripts) / ("soak-seed-" + std::to_string(seed) + ".script");
        if (!r.ok || keepScripts) {
            fs::create_directories(scripts, ec);
            std::ofstream out(file);
            for (const auto& line : r.script) out << line << '\n';
        }
        if (r.ok) {
            std::printf("seed %llu ok: %s\n", static_cast<unsigned long long>(seed), soak::describe(r).c_str());
        } else {
            ++broken;
            std::printf("seed %llu BROKE at %s\n  after %s\n  replay script: %s\n  its last lines:\n",
                        static_cast<unsigned long long>(seed), r.failure.c_str(), soak::describe(r).c_str(),
                        file.string().c_str());
            for (const auto& line : r.lastLines) std::printf("    %s\n", line.c_str());
        }
        std::fflush(stdout);
        if (seed == UINT64_MAX) break;
    }
    fs::remove_all(folder, ec);
    return broken ? 1 : 0;
}
