/*
 * Runs one seed from a fresh game to a filled RunResult. The monkey feeds random input through
 * ScriptedInput, whose hook checks the invariants after each frame and stops the run at the first
 * failure. The results are gathered while the game still exists, and describe() condenses them
 * into one line.
 */
#include "tests/soak/SoakRun.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "plugins/CallLog.h"
#include "tests/soak/Monkey.h"
#include "tests/soak/ScriptedInput.h"
#include "tests/soak/SoakGame.h"

namespace soak {

RunResult runSoak(const RunOptions& options) {
    RunResult result;
    SoakGame game(options.seed, options.storePath, options.assetDir);
    Invariants invariants(game.backend(), options.limits);
    uint64_t frame = 0;
    // The hook captures result, frame and invariants by reference, so they are declared before
    // input and outlive it.
    ScriptedInput input([&] {
        ++frame;
        // What the automation logs collect is for dumps, which this run takes none of.
        if (frame % 600 == 0) {
            // The returned effects are dropped. Emptying both logs every 600 frames, 10 virtual
            // seconds, keeps them from growing through a long run.
            eng::Audio::get()->takePlayedEffects();
            plugin::CallLog::clear();
        }
        const std::string broke = invariants.check();
        if (broke.empty()) return true;
        result.ok = false;
        // Time is the frame number at 60 frames a second: frame 90 gives t = 1.50 s.
        result.failure = eng::format("frame %llu (t = %.2f s): ", static_cast<unsigned long long>(frame),
                                     static_cast<double>(frame) / 60.0) +
                         broke;
        return false;
    });

    // The invariants need the input, and the input needs the hook that calls the invariants, so
    // the link is closed here, before any frame runs.
    invariants.watch(input, options.storePath);
    Monkey monkey(options.seed, input);
    monkey.prepareRecord();
    input.launch();
    // 20 minutes give 72000 frames. The total is tested only between monkey steps, so a step that
    // runs several frames can pass it.
    const auto total = static_cast<uint64_t>(std::llround(options.minutes * 60 * 60));
    while (!input.stopped() && input.frameCount() < total) monkey.step();

    // Skipped after a failure, so the first broken invariant stays the one reported.
    if (result.ok) {
        // The run's last word: the file holds the whole record.
        if (const std::string broke = invariants.checkFileNow(); !broke.empty()) {
            result.ok = false;
            result.failure = "at the end: " + broke;
        }
    }
    result.frames = input.frameCount();
    // Must happen before game is destroyed, as its destructor replaces the store with an empty
    // in-memory one.
    for (const auto& [key, v] : eng::SettingsStore::get()->entries()) result.finalRecord[key] = v.value;
    result.coverage = invariants.coverage();
    result.lastLines = input.tail(40);
    result.script.push_back(eng::format("# monkey run of seed %llu; replay: mergefall --headless --script THIS_FILE "
                                        "--store NEW_FILE --seed %llu",
                                        static_cast<unsigned long long>(options.seed),
                                        static_cast<unsigned long long>(options.seed)));
    if (!result.ok) result.script.push_back("# it broke at " + result.failure);
    // lines() returns a copy, so moving the strings out leaves the input's own script whole.
    for (auto& line : input.lines()) result.script.push_back(std::move(line));
    // Ends a broken run's replay with a dump of the state it broke in.
    if (!result.ok) result.script.push_back("dump");
    return result;
}

// 3600 frames make one minute, so 72000 frames print as 20.0 min. An empty set of screens or
// popups prints as "-".
std::string describe(const RunResult& r) {
    const Coverage& c = r.coverage;
    auto join = [](const std::set<std::string>& s) {
        std::string out;
        for (const auto& x : s) out += (out.empty() ? "" : ",") + x;
        return out.empty() ? std::string("-") : out;
    };
    return eng::format(
        "%llu frames (%.1f min), %d record resets, best level %d, best score %.0f, most 2048s %d, "
        "%llu frames on the play screen, %llu with an ad up; screens %s; popups %s; peaks: %zu nodes, %zu actions, "
        "%zu timers",
        static_cast<unsigned long long>(r.frames), static_cast<double>(r.frames) / 3600.0, c.recordResets, c.bestLevel,
        static_cast<double>(c.bestScore), c.most2048, static_cast<unsigned long long>(c.playFrames),
        static_cast<unsigned long long>(c.adFrames), join(c.screens).c_str(), join(c.popups).c_str(), c.mostNodes,
        c.mostActions, c.mostTimers);
}

}  // namespace soak
