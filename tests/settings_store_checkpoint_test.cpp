// The record file over a long game: the WAL is copied back into the file in
// the background and started afresh, so it stays small; no flushed write is
// lost to that, not even when the program is killed in the middle of it; and
// the file stays one game's own while a second program tries to open it.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace fs = std::filesystem;
using eng::SettingsStore;
using eng::SqliteStoreBackend;

namespace {

std::string key(int i) { return "globleCard_" + std::to_string(i % 4) + "_" + std::to_string(i / 4 % 25); }
constexpr int kKeys = 100;

// The WAL header's checkpoint sequence number: it goes up each time the WAL starts afresh.
uint32_t walGeneration(const std::string& wal) {
    std::ifstream in(wal, std::ios::binary);
    unsigned char h[16] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
    return (uint32_t{h[12]} << 24) | (uint32_t{h[13]} << 16) | (uint32_t{h[14]} << 8) | h[15];
}

uintmax_t sizeOf(const std::string& p) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** row, char**) {
                *static_cast<std::string*>(out) = row[0] ? row[0] : "";
                return 0;
            },
            &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

// Writes value i to key(i) and to "counter", flushed together.
void writeStep(SettingsStore& s, int i) {
    s.setIntegerForKey(key(i), i);
    s.setIntegerForKey("counter", i);
    s.flush();
}

// What the record must hold once "counter" reads c: every key its last value up to c.
void expectConsistentUpTo(const SettingsStore& s, int c) {
    for (int j = 0; j < kKeys; ++j) {
        int last = c - ((c - j) % kKeys + kKeys) % kKeys;
        EXPECT_EQ(s.getIntegerForKey(key(j)), last > 0 ? last : 0) << key(j) << " with counter " << c;
    }
}

TEST(SettingsStoreCheckpoint, WalStaysSmallOverALongGameAndEveryValueSurvives) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    auto opened = SqliteStoreBackend::open(path);
    ASSERT_EQ(opened.status, SqliteStoreBackend::OpenStatus::Ok) << opened.reason;
    SqliteStoreBackend* backend = opened.backend.get();
    ASSERT_TRUE(backend->checkpointsInBackground());
    auto store = std::make_unique<SettingsStore>(std::move(opened.backend));

    // Bursts of play with pauses between them, ten times the WAL's checkpoint size in all.
    constexpr int kBursts = 10, kBurst = SqliteStoreBackend::kCheckpointFrames;
    const uint32_t firstGeneration = walGeneration(path + "-wal");
    uintmax_t largestWal = 0;
    int i = 0;
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int n = 0; n < kBurst; ++n) writeStep(*store, ++i);
        largestWal = std::max(largestWal, sizeOf(path + "-wal"));
        const uint64_t before = backend->backgroundCheckpoints();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (backend->backgroundCheckpoints() == before && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(backend->backgroundCheckpoints(), static_cast<uint64_t>(kBursts) - 1);
    EXPECT_GE(walGeneration(path + "-wal") - firstGeneration, static_cast<uint32_t>(kBursts) / 2)
        << "the WAL was not started afresh";
    // Two bursts of one-page commits at most, and then some.
    const uintmax_t bound = 3u * SqliteStoreBackend::kCheckpointFrames * (1024 + 24);
    EXPECT_LE(largestWal, bound);
    EXPECT_LE(sizeOf(path + "-wal"), bound);
    expectConsistentUpTo(*store, i);

    store.reset();
    EXPECT_EQ(integrity(path), "ok");
    auto reopened = SettingsStore::openFile(path);
    EXPECT_EQ(reopened->getIntegerForKey("counter"), i);
    expectConsistentUpTo(*reopened, i);
}

// Writes that never pause (a script's back-to-back lines, a game played far
// faster than real time) leave the checkpointer no quiet moment: it starts the
// WAL afresh all the same, so the WAL stays near its checkpoint size.
TEST(SettingsStoreCheckpoint, WalStaysBoundedWhenTheWritesNeverPause) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    auto opened = SqliteStoreBackend::open(path);
    ASSERT_EQ(opened.status, SqliteStoreBackend::OpenStatus::Ok) << opened.reason;
    ASSERT_TRUE(opened.backend->checkpointsInBackground());
    auto store = std::make_unique<SettingsStore>(std::move(opened.backend));

    const uint32_t firstGeneration = walGeneration(path + "-wal");
    constexpr int kWrites = 20 * SqliteStoreBackend::kUrgentCheckpointFrames;
    uintmax_t largestWal = 0;
    for (int i = 1; i <= kWrites; ++i) {
        store->setIntegerForKey(key(i), i);
        store->flush();
        if (i % 100 == 0) largestWal = std::max(largestWal, sizeOf(path + "-wal"));
    }
    EXPECT_GE(walGeneration(path + "-wal") - firstGeneration, 5u) << "the WAL was never started afresh";
    // Far below the twenty times the urgent size the writes would make of it.
    EXPECT_LE(largestWal, 5u * SqliteStoreBackend::kUrgentCheckpointFrames * (1024 + 24));
    store.reset();
    EXPECT_EQ(integrity(path), "ok");
    auto reopened = SettingsStore::openFile(path);
    for (int j = 0; j < kKeys; ++j) {
        const int last = kWrites - ((kWrites - j) % kKeys + kKeys) % kKeys;
        EXPECT_EQ(reopened->getIntegerForKey(key(j)), last) << key(j);
    }
}

TEST(SettingsStoreCheckpoint, KillAtAnyMomentOfTheCheckpointsLosesNoFlushedWrite) {
    // Kill points after a few checkpoints each, at different moments of one.
    for (const int killAfter : {2300, 3100, 4700}) {
        SCOPED_TRACE("kill after " + std::to_string(killAfter));
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(told[0]);
            auto store = SettingsStore::openFile(path);
            for (int i = 1;; ++i) {
                writeStep(*store, i);
                // Told only once flushed: the parent's lower bound.
                if (write(told[1], &i, sizeof i) != sizeof i) _exit(4);
                if (i % 200 == 0) usleep(20000);  // pauses let the checkpoints start
            }
        }
        close(told[1]);
        int last = 0, got = 0;
        while (last < killAfter && read(told[0], &got, sizeof got) == sizeof got) last = got;
        kill(pid, SIGKILL);
        while (read(told[0], &got, sizeof got) == sizeof got) last = got;
        close(told[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        EXPECT_EQ(integrity(path), "ok");
        auto store = SettingsStore::openFile(path);
        const int counter = store->getIntegerForKey("counter");
        // The step in flight when the kill came may or may not be there, but whole.
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1);
        expectConsistentUpTo(*store, counter);
    }
}

// A look at a file nothing else has open reads it as it lies where no WAL is
// beside it, and sees the same record as the ordinary look: for a record
// closed cleanly, for one whose last writes are only in its WAL, and for a
// damaged file.
TEST(SettingsStorePeek, AFileNoOneElseHasOpenReadsTheSame) {
    TempDir dir;
    const std::string clean = dir.file("clean.sqlite");
    {
        auto store = SettingsStore::openFile(clean);
        for (int i = 0; i < 10; ++i) store->setIntegerForKey(key(i), i);
        ASSERT_TRUE(store->flush());
    }
    // The WAL's writes, copied while the store still has them: a pair of
    // files no one has open.
    const std::string inWal = dir.file("in-wal.sqlite");
    {
        auto store = SettingsStore::openFile(dir.file("open.sqlite"));
        for (int i = 0; i < 10; ++i) store->setIntegerForKey(key(i), 100 + i);
        ASSERT_TRUE(store->flush());
        fs::copy_file(dir.file("open.sqlite"), inWal);
        fs::copy_file(dir.file("open.sqlite") + "-wal", inWal + "-wal");
    }
    const std::string damaged = dir.file("damaged.sqlite");
    std::ofstream(damaged, std::ios::binary) << std::string(4096, 'x');

    for (const std::string& path : {clean, inWal, damaged}) {
        SCOPED_TRACE(path);
        const auto ordinary = SqliteStoreBackend::peek(path);
        const auto asItLies = SqliteStoreBackend::peek(path, SqliteStoreBackend::Others::None);
        EXPECT_EQ(asItLies.status, ordinary.status);
        ASSERT_EQ(asItLies.values.size(), ordinary.values.size());
        for (const auto& [k, v] : ordinary.values) EXPECT_EQ(asItLies.values.at(k).value, v.value) << k;
    }
    EXPECT_EQ(SqliteStoreBackend::peek(inWal, SqliteStoreBackend::Others::None).values.at(key(3)).value, 103);
    EXPECT_EQ(SqliteStoreBackend::peek(damaged).status, SqliteStoreBackend::OpenStatus::Damaged);
    EXPECT_FALSE(fs::exists(clean + "-wal"));
    EXPECT_FALSE(fs::exists(clean + "-shm"));
}

// A store closed right after its first write: its checkpointer, not at work
// yet, is not waited for and wakes after the store is gone (the sanitizers
// see any touch of the store then). Each write is in the file all the same,
// and closing store after store leaves no thread behind for each.
TEST(SettingsStoreCheckpoint, StoresClosedRightAfterAWriteKeepItAndLeaveNoThreads) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    auto threads = [] {
        int n = 0;
        for (auto it = fs::directory_iterator("/proc/self/task"); it != fs::directory_iterator(); ++it) ++n;
        return n;
    };
    int before = 0;
    for (int i = 0; i < 200; ++i) {
        {
            auto store = SettingsStore::openFile(path);
            store->setIntegerForKey("globleHammer", i);
            ASSERT_TRUE(store->flush());
        }
        const SqliteStoreBackend::Peek look = SqliteStoreBackend::peek(path);
        ASSERT_EQ(look.status, SqliteStoreBackend::OpenStatus::Ok) << look.reason;
        ASSERT_EQ(look.values.at("globleHammer").value, i);
        if (i == 0) before = threads();
    }
    EXPECT_LE(threads(), before + 2);
}

TEST(SettingsStoreCheckpoint, SecondProgramOnTheFilePlaysItsRecordReadOnlyAndTheOwnerKeepsIt) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto owner = SettingsStore::openFile(path);
        for (int i = 1; i <= 1500; ++i) writeStep(*owner, i);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
        if (read(done[0], &c, 1) != 1) _exit(5);
        owner->setIntegerForKey("globleLvl", 3);
        owner->flush();
        owner.reset();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        testing::internal::CaptureStderr();
        auto second = SettingsStore::openFile(path);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, ::testing::HasSubstr("in use"));
        // The player's record shows, read-only: a change waits in memory and is marked unsaved.
        EXPECT_EQ(second->getIntegerForKey("counter"), 1500) << "the second store shows an empty record";
        second->setIntegerForKey("globleLvl", 9);
        EXPECT_FALSE(second->flush());
        EXPECT_EQ(second->unsavedKeys(), std::vector<std::string>{"globleLvl"});
    }
    ASSERT_EQ(write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_FALSE(fs::exists(path + "-wal")) << "closing the last connection folds the WAL back in";

    auto reopened = SettingsStore::openFile(path);
    EXPECT_EQ(reopened->getIntegerForKey("globleLvl"), 3);
    EXPECT_EQ(reopened->getIntegerForKey("counter"), 1500);
    expectConsistentUpTo(*reopened, 1500);
}

}  // namespace
