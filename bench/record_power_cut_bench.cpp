// How much play a power cut can take on a slow disk: the record on a file
// layer whose every sync takes the argument's milliseconds (tests/FaultyVfs.h,
// which remembers each file as it was when its last sync began), written as
// play writes it (a flushed write every frame or two, with pauses as a player
// makes them), across a background checkpoint. A watcher cuts the power every few milliseconds and reads what
// the disk holds; a write's window is the time from its flush until a cut
// would keep it. The counters are the longest window and the median in
// milliseconds, and the writes measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"
#include "tests/FaultyVfs.h"

namespace {

using bench::BenchDir;
using bench::Clock;

void BM_PowerCutWindowOnASlowDisk(benchmark::State& state) {
    const auto syncTakes = std::chrono::milliseconds(state.range(0));
    constexpr int kWrites = 120;
    for (auto _ : state) {
        BenchDir dir;
        const std::string path = dir.file("record.sqlite");
        const std::string copy = dir.file("after-the-cut.sqlite");
        FaultyVfs vfs;
        auto store = eng::SettingsStore::openFile(path);
        // A record whose WAL is near its checkpoint, so that the writes
        // measured meet a checkpoint under way (its syncs of the WAL and the
        // file, and the WAL's restart) as well as the plain syncs of the WAL.
        for (int i = 0; i < eng::SqliteStoreBackend::kCheckpointFrames - kWrites / 2; ++i) {
            store->setIntegerForKey("globleScore", static_cast<float>(i));
            store->flush();
        }
        vfs.setSyncDelay(syncTakes);

        std::vector<Clock::time_point> written(kWrites + 1), kept(kWrites + 1);
        std::mutex mutex;
        std::atomic<int> last{0};
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            int keptUpTo = 0;
            while (!done || keptUpTo < last) {
                std::error_code ec;
                std::filesystem::remove(copy, ec);
                std::filesystem::remove(copy + "-wal", ec);
                vfs.powerCut(path, copy);
                const eng::SqliteStoreBackend::Peek disk = eng::SqliteStoreBackend::peek(copy);
                const auto now = Clock::now();
                const auto it = disk.values.find("globleHammer");
                const int onDisk = it == disk.values.end() ? 0 : static_cast<int>(it->second.value);
                std::lock_guard<std::mutex> guard(mutex);
                for (; keptUpTo < onDisk; ++keptUpTo) kept[keptUpTo + 1] = now;
                if (done && keptUpTo >= last) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        for (int i = 1; i <= kWrites; ++i) {
            // Frames of play with a write, and now and then a pause of a
            // player looking at the board.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 10 == 0 ? 450 : 17 * (1 + i % 3)));
            store->setIntegerForKey("globleHammer", i);
            store->flush();
            {
                std::lock_guard<std::mutex> guard(mutex);
                written[i] = Clock::now();
            }
            last = i;
        }
        done = true;
        watcher.join();
        std::vector<double> windows;
        for (int i = 1; i <= kWrites; ++i)
            windows.push_back(std::chrono::duration<double, std::milli>(kept[i] - written[i]).count());
        std::sort(windows.begin(), windows.end());
        state.counters["longest_ms"] = windows.back();
        state.counters["median_ms"] = windows[windows.size() / 2];
        state.counters["writes"] = kWrites;
        store.reset();
    }
}
BENCHMARK(BM_PowerCutWindowOnASlowDisk)->Arg(0)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
