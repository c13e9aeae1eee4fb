// The record's WAL under writes that never pause, on the real record file:
//  - 1,000,000 back-to-back flushed writes, as a script's `store` lines make
//    them (a set and a flush each);
//  - 1,000 games played by the demo's player at its fast pace, frame after
//    frame with no rest between them (far faster than real time), as a script
//    plays them.
// The WAL's size is looked at after every write (every frame in the games);
// the counters are its largest size in MiB, and the writes or games done.
// The record files go to MERGEFALL_BENCH_DIR (default: the temp folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchGame.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace {

using bench::BenchDir;
using bench::Clock;

uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

std::unique_ptr<eng::SettingsStore> openRecord(const std::string& path) {
    auto opened = eng::SqliteStoreBackend::open(path);
    if (opened.status != eng::SqliteStoreBackend::OpenStatus::Ok)
        throw std::runtime_error("cannot open the record: " + opened.reason);
    return std::make_unique<eng::SettingsStore>(std::move(opened.backend));
}

constexpr double kMiB = 1024.0 * 1024.0;

// Argument: writes.
void BM_WalThroughBackToBackWrites(benchmark::State& state) {
    const int64_t writes = state.range(0);
    for (auto _ : state) {
        BenchDir dir;
        const std::string path = dir.file("record.sqlite");
        auto store = openRecord(path);
        uintmax_t largest = 0;
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < writes; ++i) {
            // A game's keys, each written in turn, a new value every time.
            store->setIntegerForKey("globleCard_" + std::to_string(i % 4) + "_" + std::to_string(i / 4 % 10),
                                    static_cast<int>(i));
            store->flush();
            largest = std::max(largest, sizeOf(path + "-wal"));
        }
        const double seconds = bench::microsSince(t0) / 1e6;
        state.counters["wal_peak_mib"] = static_cast<double>(largest) / kMiB;
        state.counters["writes"] = static_cast<double>(writes);
        state.counters["writes_per_s"] = static_cast<double>(writes) / seconds;
    }
}
BENCHMARK(BM_WalThroughBackToBackWrites)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument: games.
void BM_WalThroughGamesWithoutRest(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchDir dir;
        const std::string path = dir.file("record.sqlite");
        bench::BenchGame game(openRecord(path), 5);
        game.launch();
        bench::Player player;
        uintmax_t largest = 0;
        uint64_t frames = 0;
        const auto t0 = Clock::now();
        while (player.gamesOver() < games) {
            for (const auto& in : player.step()) eng::Director::getInstance()->getEventDispatcher()->deliver(in);
            eng::Director::getInstance()->mainLoop();
            ++frames;
            largest = std::max(largest, sizeOf(path + "-wal"));
        }
        const double seconds = bench::microsSince(t0) / 1e6;
        state.counters["wal_peak_mib"] = static_cast<double>(largest) / kMiB;
        state.counters["games"] = static_cast<double>(player.gamesOver());
        state.counters["flushes"] = static_cast<double>(eng::SettingsStore::get()->flushCount());
        // Virtual seconds of play per wall second.
        state.counters["times_real_time"] = static_cast<double>(frames) / 60.0 / seconds;
    }
}
BENCHMARK(BM_WalThroughGamesWithoutRest)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
