// Frame times of the real game on the real record file, the game's own work
// only (the input of the frame and Director::mainLoop; the player's choices
// are not timed):
//  - a long stretch of play, long enough for many WAL checkpoints;
//  - the first launch (opening the store, the launch hook with its 95 record
//    writes, the first frame), the end of a game (the stuck board, the game
//    over screen, its record reset) and a new game from the game over screen
//    (the reset again and the new play screen), each with our SQLite store and
//    with a file rewritten whole and fsynced at every flush.
// The record files go to MERGEFALL_BENCH_DIR (default: the temp folder).
// Each benchmark is one run; its figures are counters, in milliseconds or
// microseconds as named.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/RewriteFileBackend.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"

namespace {

using bench::BenchDir;
using bench::BenchGame;
using bench::Clock;
using bench::microsSince;

constexpr double kFrameBudgetUs = 2000;

enum class Backend { Sqlite, RewriteFile, Memory };
const char* nameOf(Backend b) {
    switch (b) {
    case Backend::Sqlite: return "sqlite";
    case Backend::RewriteFile: return "rewrite whole file + fsync";
    case Backend::Memory: return "in memory (no store cost)";
    }
    return "";
}

std::unique_ptr<eng::SettingsStore> openStore(Backend b, const BenchDir& dir, const std::string& name,
                                              eng::SqliteStoreBackend** sqlite = nullptr) {
    if (b == Backend::Memory) return eng::SettingsStore::inMemory();
    if (b == Backend::RewriteFile)
        return std::make_unique<eng::SettingsStore>(
            std::make_unique<bench::RewriteFileBackend>(dir.file(name + ".xml")));
    auto opened = eng::SqliteStoreBackend::open(dir.file(name + ".sqlite"));
    if (opened.status != eng::SqliteStoreBackend::OpenStatus::Ok)
        throw std::runtime_error("cannot open the record: " + opened.reason);
    if (sqlite) *sqlite = opened.backend.get();
    return std::make_unique<eng::SettingsStore>(std::move(opened.backend));
}

// The game thread rests between frames as it does waiting for the display,
// though for less than a 60 Hz frame so that a run of play shows several
// checkpoints of the record; the rest is not timed.
constexpr auto kRestBetweenFrames = std::chrono::microseconds(500);

// One timed frame: the inputs due, then the engine's frame; then the rest.
double frame(const std::vector<eng::InputEvent>& inputs = {}) {
    const auto t0 = Clock::now();
    for (const auto& in : inputs) eng::Director::getInstance()->getEventDispatcher()->deliver(in);
    eng::Director::getInstance()->mainLoop();
    const double took = microsSince(t0);
    std::this_thread::sleep_for(kRestBetweenFrames);
    return took;
}

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

uint64_t flushes() { return eng::SettingsStore::get()->flushCount(); }

uintmax_t walBytes(const std::string& path) {
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

// --- a long stretch of play ----------------------------------------------------------

// Argument: frames. MERGEFALL_BENCH_VERBOSE=1 lists every frame over 2 ms.
void BM_PlayFramesOnTheRecordFile(benchmark::State& state) {
    const uint64_t maxFrames = static_cast<uint64_t>(state.range(0));
    constexpr double kLongestWallSeconds = 100;
    for (auto _ : state) {
        BenchDir dir;
        eng::SqliteStoreBackend* sqlite = nullptr;
        BenchGame game(openStore(Backend::Sqlite, dir, "record", &sqlite), 11);
        game.launch();
        bench::Player player;
        std::vector<double> us;
        us.reserve(maxFrames);
        const auto start = Clock::now();
        double busyUs = 0, worstWait = 0, worstWaitWriting = 0;
        size_t overWaiting = 0, overWaitingWriting = 0;
        for (uint64_t f = 0; f < maxFrames; ++f) {
            const auto inputs = player.step();
            const uint64_t w0 = flushes();
            auto* director = eng::Director::getInstance();
            const std::string sceneBefore = director->getRunningScene()->getName();
            const bool fadeBefore = director->inTransition();
            // Which keys a slow frame wrote says which rule it ran (verbose runs only).
            static const bool verbose = std::getenv("MERGEFALL_BENCH_VERBOSE") != nullptr;
            const auto recBefore = verbose ? eng::SettingsStore::get()->entries() : std::map<std::string, eng::StoreValue>{};
            const double c0 = threadCpuUs();
            const double t = frame(inputs);
            // Wall time beyond the thread's own CPU time: waiting on the disk,
            // a lock, or the scheduler.
            const double waited = std::max(0.0, t - (threadCpuUs() - c0));
            us.push_back(t);
            busyUs += t;
            const bool wrote = flushes() != w0;
            worstWait = std::max(worstWait, waited);
            if (wrote) worstWaitWriting = std::max(worstWaitWriting, waited);
            if (t > kFrameBudgetUs) {
                overWaiting += waited > t / 2 ? 1 : 0;
                overWaitingWriting += waited > t / 2 && wrote ? 1 : 0;
                if (std::getenv("MERGEFALL_BENCH_VERBOSE")) {
                    const std::string scene = director->getRunningScene()->getName();
                    std::string what = scene == sceneBefore ? scene : sceneBefore + " to " + scene;
                    if (!fadeBefore && director->inTransition()) what += ", fade to a new screen begun";
                    const PlayArea* play = screen_lookup::playAreaOf(director->getRunningScene());
                    if (play && play->snapshot().popup != PlayPopup::None) what += ", level-up popup open";
                    std::string keys;
                    for (const auto& [k, v] : eng::SettingsStore::get()->entries()) {
                        auto it = recBefore.find(k);
                        if (it == recBefore.end() || it->second.value != v.value) keys += k + " ";
                    }
                    what += " [" + keys + "]";
                    std::fprintf(stderr, "frame %llu: %.0f us (%.0f us waiting), %llu record writes, %s\n",
                                 static_cast<unsigned long long>(f), t, waited,
                                 static_cast<unsigned long long>(flushes() - w0), what.c_str());
                }
            }
            if (f % 1000 == 0 && microsSince(start) > kLongestWallSeconds * 1e6) break;
        }
        const double wallS = microsSince(start) / 1e6;
        const bench::Spread s = bench::spreadOf(us, kFrameBudgetUs);
        state.SetIterationTime(wallS);
        state.counters["frames"] = static_cast<double>(us.size());
        state.counters["median_us"] = s.median;
        state.counters["p99_us"] = s.p99;
        state.counters["worst_us"] = s.worst;
        state.counters["frames_over_2ms"] = static_cast<double>(s.over);
        state.counters["frames_over_2ms_mostly_waiting"] = static_cast<double>(overWaiting);
        state.counters["frames_over_2ms_mostly_waiting_writing"] = static_cast<double>(overWaitingWriting);
        state.counters["worst_wait_us"] = worstWait;
        state.counters["worst_wait_writing_us"] = worstWaitWriting;
        state.counters["record_writes"] = static_cast<double>(flushes());
        state.counters["checkpoints"] = static_cast<double>(sqlite->backgroundCheckpoints());
        state.counters["background_checkpoints"] = sqlite->checkpointsInBackground() ? 1 : 0;
        state.counters["drops"] = player.drops();
        state.counters["games"] = player.gamesOver();
        state.counters["game_frames_per_s"] = static_cast<double>(us.size()) / (busyUs / 1e6);
        state.counters["wal_bytes_at_end"] = static_cast<double>(walBytes(dir.file("record.sqlite-wal")));
    }
}
BENCHMARK(BM_PlayFramesOnTheRecordFile)->Arg(90000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// --- first launch, end of game, new game ------------------------------------------------

void report(benchmark::State& state, const std::vector<double>& worstPerRun, double totalUs) {
    const bench::Spread s = bench::spreadOf(worstPerRun, kFrameBudgetUs);
    state.SetIterationTime(totalUs / 1e6);
    state.counters["runs"] = static_cast<double>(worstPerRun.size());
    state.counters["worst_ms"] = s.worst / 1000;
    state.counters["median_worst_ms"] = s.median / 1000;
}

// The launch hook (first launch: 95 writes) and the first frame count as one
// frame: nothing is drawn before both are done; then the splash screen's frames
// up to the change to the main menu. Opening the store comes before the hook,
// in the host; it is given on its own.
void BM_FirstLaunchFrame(benchmark::State& state) {
    const auto backend = static_cast<Backend>(state.range(0));
    constexpr int kRuns = 15;
    for (auto _ : state) {
        std::vector<double> worst, opening, hook, first, hookAndFirst;
        double total = 0;
        uint64_t writes = 0;
        for (int run = 0; run < kRuns; ++run) {
            BenchDir dir;
            const auto t0 = Clock::now();
            auto store = openStore(backend, dir, "record");
            opening.push_back(microsSince(t0));
            BenchGame game(std::move(store), 3);
            const auto t1 = Clock::now();
            game.launch();
            hook.push_back(microsSince(t1));
            first.push_back(frame());
            double w = hook.back() + first.back();
            hookAndFirst.push_back(w);
            writes = flushes();
            for (int f = 0; f < 89; ++f) w = std::max(w, frame());
            worst.push_back(w);
            total += w;
        }
        report(state, worst, total);
        state.counters["record_writes"] = static_cast<double>(writes);
        state.counters["open_median_ms"] = bench::spreadOf(opening, 0).median / 1000;
        state.counters["open_worst_ms"] = bench::spreadOf(opening, 0).worst / 1000;
        state.counters["hook_median_ms"] = bench::spreadOf(hook, 0).median / 1000;
        state.counters["first_frame_median_ms"] = bench::spreadOf(first, 0).median / 1000;
        state.counters["hook_and_first_frame_worst_ms"] = bench::spreadOf(hookAndFirst, 0).worst / 1000;
    }
    state.SetLabel(nameOf(backend));
}
BENCHMARK(BM_FirstLaunchFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A game in progress whose board is stuck: full columns, no top equal to any
// brick that can be dealt, a score above the best.
void writeStuckGame() {
    auto* store = eng::SettingsStore::get();
    store->setBoolForKey("FirstTimeLaunchHand", true);
    store->setFloatForKey("globleScore", 5000);
    store->setFloatForKey("globleHighScore", 1200);
    store->flush();
    for (int c = 0; c < PlayArea::kColumns; ++c)
        for (int r = 0; r < 8; ++r) {
            store->setIntegerForKey(GameRecord::cardKey(c, r), r == 7 ? 9 + c % 2 : 7 + (r + c) % 2);
            store->flush();
        }
}

struct EndOfGameRun {
    double endSequenceUs = 0;  // worst frame from the stuck test to the game over screen's reset and after
    double resetFrameUs = 0;   // the frame of that reset
    double newGameUs = 0;      // worst frame from the replay tap to the new board in play
    uint64_t resetWrites = 0;  // record writes in the reset's frame
    bool ok = false;
};

EndOfGameRun endOfGame(Backend backend, uint64_t seed) {
    EndOfGameRun out;
    BenchDir dir;
    BenchGame game(openStore(backend, dir, "record"), seed);
    game.launch();
    for (int f = 0; f < 5; ++f) frame();
    writeStuckGame();
    auto* director = eng::Director::getInstance();
    director->replaceScene(PlayArea::createScene());

    // Up to the stuck test, then through the game over screen and its reset.
    bool ending = false, resetSeen = false;
    int afterReset = 0;
    for (int f = 0; f < 60 * 20 && afterReset < 30; ++f) {
        const uint64_t before = flushes();
        const double t = frame();
        PlayArea* play = screen_lookup::playAreaOf(director->getRunningScene());
        if (!ending && play && play->isScheduled("gameOver")) ending = true;
        if (!ending) continue;
        out.endSequenceUs = std::max(out.endSequenceUs, t);
        const bool gameOverScreen = director->getRunningScene() && director->getRunningScene()->getName() == "GameOver";
        if (gameOverScreen && flushes() - before >= 40) {
            resetSeen = true;
            out.resetFrameUs = std::max(out.resetFrameUs, t);
            out.resetWrites = flushes() - before;
        }
        if (resetSeen) ++afterReset;
    }
    if (!resetSeen) return out;

    // Replay, once its button is ready: the reset again and a new play screen.
    for (int f = 0; f < 60 * 5; ++f) {
        const eng::Node* replay = screen_lookup::findPicture(director->getRunningScene(), "btn_1.png");
        if (replay && replay->getNumberOfRunningActions() == 0 && replay->getOpacity() == 255) {
            const eng::Vec2 at = screen_lookup::worldCentre(replay);
            out.newGameUs = frame({{eng::InputEvent::Kind::Down, 90, at}});
            out.newGameUs = std::max(out.newGameUs, frame({{eng::InputEvent::Kind::Up, 90, at}}));
            for (int g = 0; g < 150; ++g) out.newGameUs = std::max(out.newGameUs, frame());
            out.ok = screen_lookup::playAreaOf(director->getRunningScene()) != nullptr;
            return out;
        }
        frame();
    }
    return out;
}

void BM_EndOfGameFrames(benchmark::State& state) {
    const auto backend = static_cast<Backend>(state.range(0));
    constexpr int kRuns = 6;
    for (auto _ : state) {
        std::vector<double> ending, reset, newGame;
        double total = 0;
        for (int run = 0; run < kRuns; ++run) {
            const EndOfGameRun r = endOfGame(backend, 100 + static_cast<uint64_t>(run));
            if (!r.ok) {
                state.SkipWithError("the stuck game did not end in a new game");
                return;
            }
            ending.push_back(r.endSequenceUs);
            reset.push_back(r.resetFrameUs);
            newGame.push_back(r.newGameUs);
            state.counters["reset_writes"] = static_cast<double>(r.resetWrites);
            total += r.endSequenceUs + r.newGameUs;
        }
        const auto put = [&](const char* what, const std::vector<double>& v) {
            const bench::Spread s = bench::spreadOf(v, kFrameBudgetUs);
            state.counters[std::string(what) + "_worst_ms"] = s.worst / 1000;
            state.counters[std::string(what) + "_median_ms"] = s.median / 1000;
        };
        put("end_sequence", ending);
        put("reset_frame", reset);
        put("new_game", newGame);
        state.counters["runs"] = kRuns;
        state.SetIterationTime(total / 1e6);
    }
    state.SetLabel(nameOf(backend));
}
BENCHMARK(BM_EndOfGameFrames)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
