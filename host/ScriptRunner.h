#pragma once
// Runs automation script lines one at a time against the running game: store
// writes, launch, frames of virtual time, touches and keys, the application's
// background hooks, the simulated ad networks, direct ad callbacks, dumps and
// screenshots. Each line runs as soon as it is read, so a script can be fed
// through a pipe.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

class ScriptRunner {
public:
    // A step of virtual time longer than a day is a mistake, not a test: a
    // run of 2^64 frames would never end. A caller may allow less (a fuzzer
    // that runs thousands of scripts).
    static constexpr uint64_t kLongestFrames = 24ull * 60 * 60 * 60;  // a day at 60 frames a second
    explicit ScriptRunner(std::FILE* dumpOut, uint64_t longestFrames = kLongestFrames)
        : out_(dumpOut), longestFrames_(longestFrames) {}

    // Reads and runs lines until the end or `quit`. Returns the exit code: 0,
    // or 2 after writing one line to stderr naming the line and the problem.
    int run(std::istream& in);

    struct Result {
        bool ok = true;
        bool quit = false;
        std::string error;  // when !ok
    };
    Result runLine(const std::string& line);
    // No command needs a longer line: a longer one (an endless stream) is
    // refused before it fills the memory.
    static constexpr size_t kLongestLine = 64 * 1024;

private:
    using Args = std::vector<std::string>;
    Result store(const Args& a);
    Result launch(const Args& a);
    Result frames(const Args& a);
    Result wait(const Args& a);
    Result touch(const Args& a);
    Result tap(const Args& a);
    Result key(const Args& a);
    Result lifecycle(const Args& a);
    Result ads(const Args& a);
    Result ad(const Args& a);
    Result callback(const Args& a, const std::string& line);
    Result dump(const Args& a);
    Result screenshot(const Args& a);
    Result killAfter(const Args& a);

    Result needsLaunch(const std::string& command) const;
    void advance(uint64_t n);

    std::FILE* out_;
    uint64_t longestFrames_;
    bool launched_ = false;
    uint64_t framesSinceLaunch_ = 0;
};
