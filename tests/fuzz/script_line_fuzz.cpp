// Script text from anywhere, run against the real game: every line is either
// run or refused with a message, never a crash, whatever state the lines
// bring the game to (launched or not, on any screen, with ads on screen). A
// step of virtual time is held to a few seconds, so that a line asking for a
// day of frames is refused instead of running for ever. Every input starts
// from a fresh game with an empty in-memory record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/ScriptRunner.h"
#include "tests/soak/SoakGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    constexpr uint64_t kLongestStep = 5 * 60;
    soak::SoakGame game(1, std::string(), MERGEFALL_DEFAULT_ASSETS);
    ScriptRunner runner(sink, kLongestStep);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(in, line);) {
        // Screenshots would write files wherever the input names.
        if (line.find("screenshot") != std::string::npos) continue;
        const ScriptRunner::Result r = runner.runLine(line);
        if (!r.ok && r.error.empty()) std::abort();  // a refusal says what was wrong
        if (r.quit) break;
    }
    return 0;
}
