// What one flushed write of the game record costs, and the 95 of a first
// launch, with our SQLite-backed store and, side by side, with the usual design
// of a settings file that is rewritten whole and fsynced at every flush.
// MERGEFALL_BENCH_DIR picks the folder for the files (default: the temp folder);
// it should be on the disk the game's data lives on, since fsync on a RAM
// file system costs nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/SettingsStore.h"
#include "shell/GameRecord.h"

namespace fs = std::filesystem;
using eng::SettingsStore;
using eng::StoreType;
using eng::StoreValue;
using Clock = std::chrono::steady_clock;

namespace {

struct KeyWrite {
    std::string key;
    StoreValue value;
};

// The first launch's writes, in order and with their types, taken from the
// game's own first-launch initialisation run on a store in memory.
std::vector<KeyWrite> firstLaunchWrites() {
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
    std::vector<std::string> keys;
    GameRecord::setWriteObserver([&](const std::string& key) { keys.push_back(key); });
    GameRecord::initFirstLaunch();
    GameRecord::setWriteObserver(nullptr);
    std::vector<KeyWrite> w;
    for (const auto& key : keys) w.push_back({key, eng::SettingsStore::get()->entries().at(key)});
    eng::SettingsStore::install(nullptr);
    return w;
}

const std::vector<KeyWrite>& record() {
    static const std::vector<KeyWrite> w = firstLaunchWrites();
    return w;
}

class BenchDir {
public:
    BenchDir() {
        const char* chosen = std::getenv("MERGEFALL_BENCH_DIR");
        std::string tmpl =
            ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "mergefall-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }
    void clear() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path(), ec);
    }

private:
    fs::path path_;
};

// The conventional settings file: every flush writes all keys out again as a
// small XML document and fsyncs it.
class RewriteWholeFileStore {
public:
    explicit RewriteWholeFileStore(std::string path) : path_(std::move(path)) {}
    void set(const std::string& key, StoreValue v) { values_[key] = v; }
    void flush() {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<record>\n";
        char value[64];
        for (const auto& [key, v] : values_) {
            if (v.type == StoreType::Bool)
                std::snprintf(value, sizeof value, "%s", v.value != 0 ? "true" : "false");
            else if (v.type == StoreType::Int)
                std::snprintf(value, sizeof value, "%d", static_cast<int>(v.value));
            else
                std::snprintf(value, sizeof value, "%.9g", v.value);
            doc += "    <" + key + ">" + value + "</" + key + ">\n";
        }
        doc += "</record>\n";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) throw std::runtime_error("cannot open " + path_);
        if (::write(fd, doc.data(), doc.size()) != static_cast<ssize_t>(doc.size()) || ::fsync(fd) != 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path_);
        }
        ::close(fd);
    }

private:
    std::string path_;
    std::map<std::string, StoreValue> values_;
};

void put(SettingsStore& s, const KeyWrite& kw) {
    switch (kw.value.type) {
    case StoreType::Bool: s.setBoolForKey(kw.key, kw.value.value != 0); break;
    case StoreType::Int: s.setIntegerForKey(kw.key, static_cast<int>(kw.value.value)); break;
    case StoreType::Float: s.setFloatForKey(kw.key, static_cast<float>(kw.value.value)); break;
    }
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void reportSpread(benchmark::State& state, std::vector<double> samples, const char* unit) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))]; };
    state.counters[std::string("median_") + unit] = at(0.5);
    state.counters[std::string("p95_") + unit] = at(0.95);
    state.counters[std::string("max_") + unit] = samples.back();
}

// A record-sized store: the first launch's keys plus a few more.
template <typename Store, typename Put>
void fillRecord(Store& store, Put putOne) {
    for (const auto& kw : record()) putOne(store, kw);
    for (int i = 0; i < 5; ++i) putOne(store, KeyWrite{"extra_" + std::to_string(i), {StoreType::Int, 0}});
}

// (1) One flushed write: set one int key and flush, on a record of ~100 keys.
void BM_Sqlite_OneFlushedWrite(benchmark::State& state) {
    BenchDir dir;
    auto store = SettingsStore::openFile(dir.file("record.sqlite"));
    fillRecord(*store, [](SettingsStore& s, const KeyWrite& kw) { put(s, kw); });
    store->flush();
    std::vector<double> us;
    int v = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        store->setIntegerForKey("globleCard_2_3", ++v & 15);
        store->flush();
        us.push_back(micros(Clock::now() - t0));
    }
    reportSpread(state, std::move(us), "us");
}
BENCHMARK(BM_Sqlite_OneFlushedWrite)->Unit(benchmark::kMicrosecond);

void BM_RewriteFile_OneFlushedWrite(benchmark::State& state) {
    BenchDir dir;
    RewriteWholeFileStore store(dir.file("record.xml"));
    fillRecord(store, [](RewriteWholeFileStore& s, const KeyWrite& kw) { s.set(kw.key, kw.value); });
    store.flush();
    std::vector<double> us;
    int v = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        store.set("globleCard_2_3", {StoreType::Int, static_cast<double>(++v & 15)});
        store.flush();
        us.push_back(micros(Clock::now() - t0));
    }
    reportSpread(state, std::move(us), "us");
}
BENCHMARK(BM_RewriteFile_OneFlushedWrite)->Unit(benchmark::kMicrosecond);

// (2) The first launch: 95 writes, each set + flush, into a new file. Only the
// writes are timed, not opening the file.
void sqliteFirstLaunch(benchmark::State& state, bool grouped) {
    BenchDir dir;
    std::vector<double> ms;
    for (auto _ : state) {
        dir.clear();
        auto store = SettingsStore::openFile(dir.file("record.sqlite"));
        const auto t0 = Clock::now();
        auto writeAll = [&] {
            for (const auto& kw : record()) {
                put(*store, kw);
                store->flush();
            }
        };
        if (grouped)
            store->transaction(writeAll);
        else
            writeAll();
        const auto took = Clock::now() - t0;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        ms.push_back(micros(took) / 1000.0);
    }
    reportSpread(state, std::move(ms), "ms");
}
void BM_Sqlite_FirstLaunch95(benchmark::State& state) { sqliteFirstLaunch(state, false); }
void BM_Sqlite_FirstLaunch95_Transaction(benchmark::State& state) { sqliteFirstLaunch(state, true); }
BENCHMARK(BM_Sqlite_FirstLaunch95)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_FirstLaunch95_Transaction)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RewriteFile_FirstLaunch95(benchmark::State& state) {
    BenchDir dir;
    std::vector<double> ms;
    for (auto _ : state) {
        dir.clear();
        RewriteWholeFileStore store(dir.file("record.xml"));
        const auto t0 = Clock::now();
        for (const auto& kw : record()) {
            store.set(kw.key, kw.value);
            store.flush();
        }
        const auto took = Clock::now() - t0;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        ms.push_back(micros(took) / 1000.0);
    }
    reportSpread(state, std::move(ms), "ms");
}
BENCHMARK(BM_RewriteFile_FirstLaunch95)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a later launch pays to open and check the record.
void BM_Sqlite_OpenRecord(benchmark::State& state) {
    BenchDir dir;
    const std::string path = dir.file("record.sqlite");
    {
        auto store = SettingsStore::openFile(path);
        for (const auto& kw : record()) put(*store, kw);
        store->flush();
    }
    for (auto _ : state) {
        auto store = SettingsStore::openFile(path);
        benchmark::DoNotOptimize(store->getIntegerForKey("globleBg"));
    }
}
BENCHMARK(BM_Sqlite_OpenRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

