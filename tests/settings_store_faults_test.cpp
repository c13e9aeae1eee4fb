// The record on a disk in trouble: a file that can be read but not written
// (read-only, no free inode for its WAL, a full disk) is played from as it is
// and never moved aside, and gets the whole record once it can be written; a
// power cut loses at most the last moment of play, and the game's own thread
// never waits for the disk to get there.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FaultyVfs.h"
#include "StderrCapture.h"
#include "TempDir.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace fs = std::filesystem;
using eng::SettingsStore;
using ::testing::HasSubstr;

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool anythingSetAside(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

// A record of a game in progress, closed cleanly.
void writeRecord(const std::string& path) {
    auto store = SettingsStore::openFile(path);
    store->setIntegerForKey("globleLvl", 7);
    store->setIntegerForKey("globleHammer", 5);
    store->setFloatForKey("globleHighScore", 1234.0f);
    store->setIntegerForKey("globleCard_2_0", 4);
    store->flush();
}

struct Trouble {
    const char* name;
    FaultyVfs::Fault fault;
    const char* said;  // the one line on stderr says this
};

}  // namespace

TEST(SettingsStoreTrouble, AFileThatCannotBeWrittenIsPlayedFromAndGetsTheWholeRecordLater) {
    const Trouble cases[] = {
        {"read-only file", FaultyVfs::Fault::ReadOnly, "progress will not be saved"},
        {"no free inode for the WAL", FaultyVfs::Fault::NoInodes, "progress will not be saved"},
        // A full disk lets the file open (SQLite keeps the WAL's index in
        // memory then) and refuses the writes.
        {"full disk", FaultyVfs::Fault::DiskFull, "could not save the record"},
    };
    for (const Trouble& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        writeRecord(path);
        const std::string before = bytesOf(path);

        FaultyVfs vfs;
        vfs.set(c.fault);
        StderrCapture err;
        auto store = SettingsStore::openFile(path, /*retryEveryMs=*/0);
        // Played from as it is.
        EXPECT_EQ(store->getIntegerForKey("globleLvl"), 7);
        EXPECT_EQ(store->getIntegerForKey("globleHammer"), 5);
        EXPECT_EQ(store->getFloatForKey("globleHighScore"), 1234.0f);
        // Every change is kept in memory, and the file is left as it was.
        store->setIntegerForKey("globleHammer", 4);
        EXPECT_FALSE(store->flush());
        store->setIntegerForKey("globleCard_3_0", 2);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->getIntegerForKey("globleHammer"), 4);
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(anythingSetAside(dir.path()));
        EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);

        // Once the file can be written it gets all of it.
        vfs.set(FaultyVfs::Fault::None);
        store->setIntegerForKey("globleLvl", 8);
        EXPECT_TRUE(store->flush());
        store.reset();
        const std::vector<std::string> lines = err.lines();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(path));
        EXPECT_THAT(lines[0], HasSubstr(c.said));
        // Said once, not at every flush; and, where the file had to be
        // opened again, once more when it took the record.
        const bool toldAgain = lines[0].find("will not be saved") != std::string::npos;
        ASSERT_EQ(lines.size(), toldAgain ? 2u : 1u) << ::testing::PrintToString(lines);
        if (toldAgain) {
            EXPECT_THAT(lines[1], HasSubstr("saved the whole record"));
        }
        EXPECT_FALSE(anythingSetAside(dir.path()));

        auto reopened = SettingsStore::openFile(path);
        EXPECT_EQ(reopened->getIntegerForKey("globleLvl"), 8);
        EXPECT_EQ(reopened->getIntegerForKey("globleHammer"), 4);
        EXPECT_EQ(reopened->getIntegerForKey("globleCard_3_0"), 2);
        EXPECT_EQ(reopened->getIntegerForKey("globleCard_2_0"), 4);
        EXPECT_EQ(reopened->getFloatForKey("globleHighScore"), 1234.0f);
    }
}

// A new install on a file system without a free inode: nothing to read, the
// game plays a fresh record, and the file made later holds it whole.
TEST(SettingsStoreTrouble, NoFileCanBeMadeYetTheRecordArrivesWhenOneCan) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    FaultyVfs vfs;
    vfs.set(FaultyVfs::Fault::NoInodes);
    StderrCapture err;
    auto store = SettingsStore::openFile(path, 0);
    store->transaction([&] {
        for (int i = 0; i < 10; ++i) {
            store->setIntegerForKey("globleCard_0_" + std::to_string(i), i);
            store->flush();
        }
    });
    EXPECT_FALSE(fs::exists(path));
    vfs.set(FaultyVfs::Fault::None);
    store->setBoolForKey("FirstTimeLaunch", true);
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(err.lines().size(), 2u);
    auto reopened = SettingsStore::openFile(path);
    EXPECT_TRUE(reopened->getBoolForKey("FirstTimeLaunch"));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reopened->getIntegerForKey("globleCard_0_" + std::to_string(i)), i);
}

// A first launch makes its record without a rollback journal (a file without
// the game's table holds nothing a torn header could lose): no journal file
// is made and synced, at a new install as for an empty file left there, and
// the record is in WAL mode from its first write.
TEST(SettingsStoreNewRecord, IsMadeWithoutARollbackJournal) {
    for (const bool emptyFileThere : {false, true}) {
        SCOPED_TRACE(emptyFileThere ? "an empty file there" : "nothing there");
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        if (emptyFileThere) std::ofstream(path, std::ios::binary).flush();
        FaultyVfs vfs;
        {
            auto store = SettingsStore::openFile(path);
            store->setIntegerForKey("globleHammer", 2);
            EXPECT_TRUE(store->flush());
        }
        EXPECT_EQ(vfs.syncs("-journal"), 0);
        EXPECT_FALSE(fs::exists(path + "-journal"));
        const std::string header = bytesOf(path).substr(18, 2);
        EXPECT_EQ(header, std::string("\x02\x02", 2)) << "not a WAL-mode file";
        EXPECT_EQ(SettingsStore::openFile(path)->getIntegerForKey("globleHammer"), 2);
    }
}

// The power is cut: every file is as it was at its last sync. All but the
// writes of the last moment are there, on a new install as on a long-played
// record, and none of the syncs that make it so ran on the game's thread.
TEST(SettingsStorePowerCut, LosesNoMoreThanTheLastMomentAndTheGameNeverWaitsForTheDisk) {
    for (const bool newInstall : {true, false}) {
        SCOPED_TRACE(newInstall ? "new install" : "record played before");
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        if (!newInstall) writeRecord(path);
        FaultyVfs vfs;
        auto store = SettingsStore::openFile(path);
        const int syncsAtOpen = vfs.syncsOnThread(std::this_thread::get_id());
        for (int i = 0; i < 40; ++i) {
            store->setIntegerForKey("globleCard_" + std::to_string(i % 4) + "_" + std::to_string(i / 4), i % 12);
            store->flush();
        }
        store->setIntegerForKey("globleHammer", 3);
        store->flush();
        EXPECT_EQ(vfs.syncsOnThread(std::this_thread::get_id()), syncsAtOpen)
            << "a flush waited for the disk on the game's thread";

        // The syncing runs in the background; give it far more than its time.
        const std::string copy = dir.file("after-power-cut.sqlite");
        bool whole = false;
        for (int tries = 0; tries < 100 && !whole; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            fs::remove(copy);
            fs::remove(copy + "-wal");
            vfs.powerCut(path, copy);
            if (!fs::exists(copy) && !fs::exists(copy + "-wal")) continue;
            vfs.set(FaultyVfs::Fault::None);
            auto after = SettingsStore::openFile(copy);
            whole = after->getIntegerForKey("globleHammer") == 3 &&
                    after->getIntegerForKey("globleCard_3_9") == 39 % 12 && after->entries().size() >= 41;
        }
        EXPECT_TRUE(whole) << "writes of seconds ago were lost to the power cut";
        EXPECT_GE(vfs.syncs("-wal"), 1);
        store.reset();
    }
}
