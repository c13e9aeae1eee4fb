#pragma once
// The real game inside the benchmark program, brought up the way the headless
// runner brings it up (a record store, the headless backend, a host that only
// takes note, no ad network serving), with the demo's player playing it through
// the touch path, and the figures a frame-time run needs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "host/DemoPlayer.h"
#include "host/ScreenLookup.h"
#include "play/PlayArea.h"
#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/DebugLog.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "app/NativeEntry.h"
#include "tests/soak/SoakGame.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// A folder for record files, removed with everything in it. MERGEFALL_BENCH_DIR
// picks where (default: the temp folder); it should be on the disk the game's
// data lives on, since fsync on a RAM file system costs nothing.
class BenchDir {
public:
    BenchDir() {
        namespace fs = std::filesystem;
        const char* chosen = std::getenv("MERGEFALL_BENCH_DIR");
        std::string tmpl =
            ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "mergefall-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed in " + tmpl);
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct Spread {
    double median = 0, p99 = 0, worst = 0;
    size_t over = 0;  // samples above the limit given
};
inline Spread spreadOf(std::vector<double> v, double limit) {
    Spread s;
    if (v.empty()) return s;
    for (double x : v) s.over += x > limit ? 1 : 0;
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.worst = v.back();
    return s;
}

// One run of the game, as the soak brings it up: the process's program-wide
// state as at start-up, the given store installed, the application created.
class BenchGame : public soak::SoakGame {
public:
    BenchGame(std::unique_ptr<eng::SettingsStore> store, uint64_t seed)
        : SoakGame(seed, std::move(store), MERGEFALL_DEFAULT_ASSETS) {}
};

// Plays as the demo does, at its fast pace, through the touch path: the
// inputs due in a frame are collected and handed to the engine inside the
// timed frame, so that their handling counts as game work.
class Player {
public:
    Player() : player_([this](const eng::InputEvent& e) { due_.push_back(e); }, DemoPlayer::kFastPace, nullptr) {}
    // One frame of play, before each Director::mainLoop: the inputs due in this frame.
    std::vector<eng::InputEvent> step() {
        due_.clear();
        player_.step();
        return due_;
    }
    int drops() const { return player_.dropsPlayed(); }
    int gamesOver() const { return player_.gamesOver(); }

private:
    std::vector<eng::InputEvent> due_;
    DemoPlayer player_;
};

}  // namespace bench
