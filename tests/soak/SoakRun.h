#pragma once
// One monkey run of the real game: launch, then random input for a stretch of
// virtual time, every invariant checked after every frame. The run stops at the
// first broken invariant; the script of the run replays it in the runner.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/soak/Invariants.h"

namespace soak {

struct RunOptions {
    uint64_t seed = 1;
    double minutes = 20;     // virtual minutes of play
    std::string storePath;   // a fresh record file; empty = in memory
    std::string assetDir;
    Limits limits;
};

struct RunResult {
    bool ok = true;
    std::string failure;  // "frame F (t = S s): what broke"
    uint64_t frames = 0;
    Coverage coverage;
    std::vector<std::string> script;  // with a header saying how to replay it
    std::vector<std::string> lastLines;  // the end of the script, for a message
    std::map<std::string, double> finalRecord;  // every record key at the end
};

RunResult runSoak(const RunOptions& options);

// One line: frames, screens, popups, games, best level and score, peaks.
std::string describe(const RunResult& result);

}  // namespace soak
