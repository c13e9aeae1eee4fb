// Script text from anywhere: every line is either run or refused with a
// message, never a crash. The runner is never launched, so lines that need the
// game are refused after their arguments have been read; `launch` lines are
// left out, since a launched game would run whatever number of frames a later
// line asks for. Every input starts from an empty in-memory record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/SettingsStore.h"
#include "host/ScriptRunner.h"
#include "plugins/SimulatedNetworks.h"

namespace {

// The first word of a line as the runner sees it (a `#` starts a comment).
std::string command(const std::string& line) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string first;
    words >> first;
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
    plugin::Simulation::reset();
    ScriptRunner runner(sink);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(in, line);) {
        if (command(line) == "launch") continue;
        const ScriptRunner::Result r = runner.runLine(line);
        if (!r.ok && r.error.empty()) std::abort();  // a refusal says what was wrong
        if (r.quit) break;
    }
    return 0;
}
