// The record while another program holds it: at the launch (its lock, its
// write, its exclusive hold of a record in rollback-journal mode) or during
// play (its write). The game never plays an empty record as if it were the
// player's when the file can be read, never takes a refused write for saved,
// shows which keys wait, and saves them once the hold ends, with nothing of
// the file's lost.
#include <sqlite3.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StderrCapture.h"
#include "TempDir.h"
#include "engine/SettingsStore.h"

using eng::SettingsStore;
using ::testing::HasSubstr;

namespace {

void writeRecord(const std::string& path, bool rollbackJournal) {
    {
        auto store = SettingsStore::openFile(path);
        store->setIntegerForKey("globleLvl", 7);
        store->setIntegerForKey("globleHammer", 5);
        store->flush();
    }
    if (!rollbackJournal) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A hold of another program on the file, from its making until release().
class Hold {
public:
    virtual ~Hold() = default;
    virtual void release() = 0;
};

class LockHold final : public Hold {
public:
    explicit LockHold(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~LockHold() override { release(); }
    void release() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class SqlHold final : public Hold {
public:
    SqlHold(const std::string& path, const char* begin) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK);
        // An exclusive hold of a rollback-journal record has written.
        EXPECT_EQ(sqlite3_exec(db_, "UPDATE kv SET value = value WHERE key = 'none'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ~SqlHold() override { release(); }
    void release() override {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

struct HeldCase {
    const char* name;
    bool rollbackJournal;  // the record was left in rollback-journal mode by another program
    bool atLaunch;         // held before the game opens it, else during play
    std::function<std::unique_ptr<Hold>(const std::string&)> hold;
    const char* said;  // the line on stderr says this
};

}  // namespace

TEST(SettingsStoreHeld, ChangesWaitMarkedUnsavedAndReachTheFileOnceItIsFree) {
    const HeldCase cases[] = {
        {"another program's lock at the launch", false, true,
         [](const std::string& p) { return std::make_unique<LockHold>(p); }, "in use by another program"},
        // The game opens the file; its first write meets the lock.
        {"another program's write at the launch", false, true,
         [](const std::string& p) { return std::make_unique<SqlHold>(p, "BEGIN IMMEDIATE"); }, "database is locked"},
        {"another program's exclusive hold of a rollback-journal record at the launch", true, true,
         [](const std::string& p) { return std::make_unique<SqlHold>(p, "BEGIN EXCLUSIVE"); },
         "in use by another program"},
        {"another program's write during play", false, false,
         [](const std::string& p) { return std::make_unique<SqlHold>(p, "BEGIN IMMEDIATE"); }, "database is locked"},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        writeRecord(path, c.rollbackJournal);
        std::unique_ptr<Hold> hold;
        std::unique_ptr<SettingsStore> store;
        {
            StderrCapture err;
            if (c.atLaunch) hold = c.hold(path);
            store = SettingsStore::openFile(path, 0);
            if (!c.atLaunch) hold = c.hold(path);
            EXPECT_EQ(store->getIntegerForKey("globleLvl"), 7) << "the player's record does not show";
            EXPECT_FALSE(store->savingFails());

            store->setIntegerForKey("globleLvl", 8);
            EXPECT_FALSE(store->flush()) << "a write the file refused counts as saved";
            EXPECT_TRUE(store->savingFails());
            EXPECT_EQ(store->unsavedKeys(), std::vector<std::string>{"globleLvl"});
            // The last tries before a quit give up while the hold stays.
            EXPECT_FALSE(store->flushWithin(30));
            EXPECT_EQ(store->getIntegerForKey("globleLvl"), 8);
            EXPECT_THAT(err.text(), HasSubstr(c.said));
        }

        hold->release();
        {
            StderrCapture err;
            EXPECT_TRUE(store->flush());
            EXPECT_TRUE(store->unsavedKeys().empty());
            EXPECT_FALSE(store->savingFails());
        }
        store.reset();
        StderrCapture err;
        auto reopened = SettingsStore::openFile(path);
        EXPECT_EQ(reopened->getIntegerForKey("globleLvl"), 8);
        // What the game could not read is still in the file.
        EXPECT_EQ(reopened->getIntegerForKey("globleHammer"), 5);
        EXPECT_TRUE(err.lines().empty()) << ::testing::PrintToString(err.lines());
    }
}

// Without new writes, the program's loop gets the waiting changes to the
// file soon after it frees up.
TEST(SettingsStoreHeld, TheLoopsRetrySavesWithoutANewWrite) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    writeRecord(path, false);
    StderrCapture err;
    LockHold hold(path);
    auto store = SettingsStore::openFile(path, 0);
    store->setIntegerForKey("globleHammer", 9);
    EXPECT_FALSE(store->flush());
    hold.release();
    for (int i = 0; i < 200 && store->savingFails(); ++i) {
        usleep(10000);
        store->retryUnsaved();
    }
    EXPECT_FALSE(store->savingFails());
    store.reset();
    EXPECT_EQ(SettingsStore::openFile(path)->getIntegerForKey("globleHammer"), 9);
}
