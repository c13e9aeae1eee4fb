// The settings store: typed values, what reaches the file and when, crash
// safety across a killed process, and what happens to a file it cannot use.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/DamagedFileMover.h"
#include "EnvOverride.h"
#include "StderrCapture.h"
#include "TempDir.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace fs = std::filesystem;
using eng::SettingsStore;
using eng::StoreType;
using eng::StoreValue;

namespace {

// --- helpers ----------------------------------------------------------------------

std::string readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, because the iterator over a closed
    // buffer is at its end at once. Equal results therefore prove equal bytes only when the file
    // is known to exist.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is closed and its bytes handed to the system before the
// function returns. Old content is dropped, and a failed write is not reported.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// sqlite3_open makes the file when there is none, and the damage cases use that to build databases
// with a schema of their own. The ASSERT leaves just this function, so a caller goes on after a
// failed open.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// NaN compares unequal to itself, so a plain == would fail the case that stores NaN and reads it
// back.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The 95 writes of the game's first launch, in their order and with their types.
struct KeyWrite {
    std::string key;
    StoreValue value;
};
// Fifteen single keys and then two for each of the 4 x 10 card places, 15 + 80 = 95. No key occurs
// twice, so the size of this list can be compared with the number of entries in a store and with
// its flush count.
std::vector<KeyWrite> firstLaunchWrites() {
    std::vector<KeyWrite> w = {
        {"FirstTimeLaunch", {StoreType::Bool, 1}}, {"FirstTimeLaunchHand", {StoreType::Bool, 0}},
        {"flgInfo", {StoreType::Bool, 0}},         {"globleScore", {StoreType::Float, 0}},
        {"globleHighScore", {StoreType::Float, 0}}, {"globleHammer", {StoreType::Int, 2}},
        {"globleflgAdsCnt", {StoreType::Int, 0}},  {"globleLvl", {StoreType::Int, 1}},
        {"globleProgrssScore", {StoreType::Int, 1}}, {"globle2048Count", {StoreType::Int, 0}},
        {"globleExtraCard", {StoreType::Int, 0}},  {"globleBg", {StoreType::Int, 1}},
        {"flgExtra1", {StoreType::Bool, 0}},       {"flgExtra2", {StoreType::Bool, 0}},
        {"flgExtra3", {StoreType::Bool, 1}},
    };
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 10; ++r) {
            w.push_back({"globleCard_" + std::to_string(c) + "_" + std::to_string(r), {StoreType::Int, 0}});
            w.push_back({"globleCardRoket_" + std::to_string(c) + "_" + std::to_string(r), {StoreType::Int, 0}});
        }
    return w;
}

// Picks the setter that matches the type of the value, so a record written from a list comes back
// with the same types and expectRecord can compare them.
void put(SettingsStore& s, const std::string& key, StoreValue v) {
    switch (v.type) {
    case StoreType::Bool: s.setBoolForKey(key, v.value != 0); break;
    case StoreType::Int: s.setIntegerForKey(key, static_cast<int>(v.value)); break;
    case StoreType::Float: s.setFloatForKey(key, static_cast<float>(v.value)); break;
    }
}

// Each key of the record with a value no first launch writes, so that old and
// new records tell apart key by key.
std::vector<KeyWrite> shifted(std::vector<KeyWrite> w, double by) {
    // A bool can only be flipped, while numbers move by the given amount: shifted by 10,
    // globleHammer goes from 2 to 12 and FirstTimeLaunch from 1 to 0. The list is taken by value,
    // so the caller's own stays as it was.
    for (auto& kw : w) kw.value.value = kw.value.type == StoreType::Bool ? (kw.value.value == 0 ? 1 : 0) : kw.value.value + by;
    return w;
}

// Flushes after each key and not once at the end. Outside a transaction each key is thus saved on
// its own; inside one, all these flushes have to end up in the same group.
void writeRecord(SettingsStore& s, const std::vector<KeyWrite>& w) {
    for (const auto& kw : w) {
        put(s, kw.key, kw.value);
        s.flush();
    }
}

// Opens the file afresh, so it sees what was saved and not what some store still has in memory. A
// store already open on the path must be closed first, or this one would find the file in use and
// run empty in memory. Comparing the sizes first catches keys that should not be there.
void expectRecord(const std::string& path, const std::vector<KeyWrite>& w) {
    auto store = SettingsStore::openFile(path);
    ASSERT_EQ(store->entries().size(), w.size());
    for (const auto& kw : w) {
        ASSERT_TRUE(store->has(kw.key)) << kw.key;
        EXPECT_EQ(store->entries().at(kw.key).type, kw.value.type) << kw.key;
        EXPECT_EQ(store->entries().at(kw.key).value, kw.value.value) << kw.key;
    }
}

// --- typed access --------------------------------------------------------------

struct TypedCase {
    // One way of writing the key "k" and what each of the three getters must then return, whatever
    // type it was written in.
    const char* name;
    std::function<void(SettingsStore&)> write;
    bool asBool;
    int asInt;
    float asFloat;
};

// The edges are in the conversions. The largest int, 2147483647, has no exact float and reads as
// 2147483648.0f; 3e9f is beyond int and clamps to the maximum; NaN is not zero, so it reads as
// true, yet as the int 0. The list is static, so the reference stays valid after the call.
const std::vector<TypedCase>& typedCases() {
    static const std::vector<TypedCase> cases = {
        {"never written", [](SettingsStore&) {}, false, 0, 0.0f},
        {"bool true", [](SettingsStore& s) { s.setBoolForKey("k", true); }, true, 1, 1.0f},
        {"bool false", [](SettingsStore& s) { s.setBoolForKey("k", false); }, false, 0, 0.0f},
        {"int", [](SettingsStore& s) { s.setIntegerForKey("k", 7); }, true, 7, 7.0f},
        {"negative int", [](SettingsStore& s) { s.setIntegerForKey("k", -3); }, true, -3, -3.0f},
        {"int zero", [](SettingsStore& s) { s.setIntegerForKey("k", 0); }, false, 0, 0.0f},
        {"largest int", [](SettingsStore& s) { s.setIntegerForKey("k", std::numeric_limits<int>::max()); }, true,
         std::numeric_limits<int>::max(), 2147483648.0f},
        {"smallest int", [](SettingsStore& s) { s.setIntegerForKey("k", std::numeric_limits<int>::min()); }, true,
         std::numeric_limits<int>::min(), -2147483648.0f},
        {"float keeps every bit", [](SettingsStore& s) { s.setFloatForKey("k", 0.1f); }, true, 0, 0.1f},
        {"float to int truncates", [](SettingsStore& s) { s.setFloatForKey("k", 2.75f); }, true, 2, 2.75f},
        {"negative float to int truncates", [](SettingsStore& s) { s.setFloatForKey("k", -2.75f); }, true, -2, -2.75f},
        {"huge float to int clamps", [](SettingsStore& s) { s.setFloatForKey("k", 3e9f); }, true,
         std::numeric_limits<int>::max(), 3e9f},
        {"infinite float", [](SettingsStore& s) { s.setFloatForKey("k", -INFINITY); }, true,
         std::numeric_limits<int>::min(), -INFINITY},
        {"NaN float", [](SettingsStore& s) { s.setFloatForKey("k", NAN); }, true, 0, NAN},
        {"last write wins across types",
         [](SettingsStore& s) {
             // Nothing of the 5 may shine through: after the bool is set, the int getter must give
             // 0 and the float getter 0.0f.
             s.setIntegerForKey("k", 5);
             s.setBoolForKey("k", false);
         },
         false, 0, 0.0f},
    };
    return cases;
}

void expectTyped(const SettingsStore& s, const TypedCase& c) {
    EXPECT_EQ(s.getBoolForKey("k"), c.asBool) << c.name;
    EXPECT_EQ(s.getIntegerForKey("k"), c.asInt) << c.name;
    EXPECT_TRUE(sameFloat(s.getFloatForKey("k"), c.asFloat)) << c.name << ": " << s.getFloatForKey("k");
    EXPECT_FALSE(s.has("other")) << c.name;
}

TEST(SettingsStoreTyped, ReadsBackInEveryTypeInMemory) {
    for (const auto& c : typedCases()) {
        // Each case gets a store of its own, since they share the key "k" and "never written"
        // would otherwise find the value of another case.
        auto store = SettingsStore::inMemory();
        c.write(*store);
        expectTyped(*store, c);
    }
}

TEST(SettingsStoreTyped, ReadsBackTheSameAfterReopeningTheFile) {
    TempDir dir;
    for (const auto& c : typedCases()) {
        // The case's name goes into the file name, so the cases can share one folder without
        // reading each other's "k".
        const std::string path = dir.file(std::string(c.name) + ".sqlite");
        // Keeps the entry as the first store held it. It stays at its default for "never written",
        // where there is no entry to compare.
        StoreValue written{};
        {
            // The inner block closes this store before the file is opened again; with both open,
            // the second would find the file in use.
            auto store = SettingsStore::openFile(path);
            c.write(*store);
            store->flush();
            if (store->has("k")) written = store->entries().at("k");
        }
        StderrCapture err;
        auto reopened = SettingsStore::openFile(path);
        EXPECT_EQ(err.text(), "") << c.name;
        expectTyped(*reopened, c);
        // The getters convert, so they cannot tell a bool true from an int 1. Comparing the stored
        // type shows that the file keeps it too.
        if (reopened->has("k")) {
            EXPECT_EQ(reopened->entries().at("k").type, written.type) << c.name;
        }
    }
}

// --- what reaches the file, and when ------------------------------------------------

TEST(SettingsStoreFile, WholeFirstLaunchRecordSurvivesReopening) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    const auto record = firstLaunchWrites();
    {
        auto store = SettingsStore::openFile(path);
        writeRecord(*store, record);
        // writeRecord flushes once per key, so the count must be 95: flushes are counted as they
        // are called, not gathered.
        EXPECT_EQ(store->flushCount(), record.size());
    }
    expectRecord(path, record);
}

TEST(SettingsStoreFile, FlushWithoutSetsChangesNothing) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    {
        auto store = SettingsStore::openFile(path);
        store->flush();  // on a brand-new file
        store->setIntegerForKey("globleHammer", 4);
        store->flush();
        // The change is already written, so these flushes have nothing to do, and neither has the
        // one inside the otherwise empty transaction below. The reopened file must hold the single
        // key and open without a message.
        for (int i = 0; i < 3; ++i) store->flush();
        store->transaction([&] { store->flush(); });
    }
    StderrCapture err;
    auto store = SettingsStore::openFile(path);
    EXPECT_EQ(err.text(), "");
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->getIntegerForKey("globleHammer"), 4);
}

TEST(SettingsStoreFile, OpensTheFoldersItNeeds) {
    TempDir dir;
    // Neither "a" nor "b" exists in the new temporary folder, so opening the store has to make
    // both.
    const std::string path = dir.file("a/b/record.sqlite");
    {
        auto store = SettingsStore::openFile(path);
        store->setBoolForKey("FirstTimeLaunch", true);
        store->flush();
    }
    // The first store was closed by the block above, so this one reads the file. The temporary
    // store lives until the end of the statement, long enough for the getter.
    EXPECT_TRUE(SettingsStore::openFile(path)->getBoolForKey("FirstTimeLaunch"));
}

TEST(SettingsStoreFile, TransactionIsAllOrNothingWhenFnThrows) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    const auto before = firstLaunchWrites();
    {
        auto store = SettingsStore::openFile(path);
        writeRecord(*store, before);
        EXPECT_THROW(store->transaction([&] {
            // The inner transaction ends normally, with every key changed and flushed, before the
            // outer function throws. Its end must therefore not commit anything by itself:
            // globleHammer was 12 for a while and has to be 2 again.
            store->transaction([&] { writeRecord(*store, shifted(before, 10)); });
            throw std::runtime_error("midway");
        }),
                     std::runtime_error);
        // Memory is back to what the file holds.
        EXPECT_EQ(store->getIntegerForKey("globleHammer"), 2);
        EXPECT_TRUE(store->getBoolForKey("FirstTimeLaunch"));
    }
    // Memory was checked while the store was open; this checks that the file holds the old record
    // too, after the store has closed and had its last chance to write.
    expectRecord(path, before);
}

// --- a killed process ---------------------------------------------------------------

struct KillCase {
    // A piece of work that ends with the death of its process, and which of two whole records the
    // file must hold afterwards. A mixture of old and new values fails either way, because shifted
    // changes every key.
    const char* name;
    // Runs in a child with the record's store open; ends with raise(SIGKILL).
    std::function<void(SettingsStore&, const std::vector<KeyWrite>& next)> work;
    bool expectNew;  // the file then holds all of next, else all of the old record
};

TEST(SettingsStoreKill, FlushedIsKeptAndAGroupIsWhole) {
    const std::vector<KillCase> cases = {
        {"killed right after a flush",
         [](SettingsStore& s, const std::vector<KeyWrite>& next) {
             // Every key had its own flush before the kill, so the new record must be complete
             // without the store ever being closed.
             writeRecord(s, next);
             raise(SIGKILL);
         },
         true},
        {"killed before the flush",
         [](SettingsStore& s, const std::vector<KeyWrite>& next) {
             // Sets without a flush live in memory alone. SIGKILL ends the process without running
             // destructors, so the flush that closing a store makes does not happen here either.
             for (const auto& kw : next) put(s, kw.key, kw.value);
             raise(SIGKILL);
         },
         false},
        {"killed in the middle of a transaction",
         [](SettingsStore& s, const std::vector<KeyWrite>& next) {
             s.transaction([&] {
                 for (size_t i = 0; i < next.size(); ++i) {
                     put(s, next[i].key, next[i].value);
                     s.flush();
                     // With 95 keys the kill comes at index 47, when 48 keys have been set and
                     // flushed inside the open transaction. None of them may be in the file
                     // afterwards.
                     if (i == next.size() / 2) raise(SIGKILL);
                 }
             });
         },
         false},
        {"killed after the inner of two nested transactions",
         [](SettingsStore& s, const std::vector<KeyWrite>& next) {
             s.transaction([&] {
                 s.transaction([&] { writeRecord(s, next); });
                 // The inner transaction has ended but the outer one has not, so the group is
                 // still uncommitted and the old record must be found.
                 raise(SIGKILL);
             });
         },
         false},
        {"killed right after a transaction",
         [](SettingsStore& s, const std::vector<KeyWrite>& next) {
             s.transaction([&] { writeRecord(s, next); });
             raise(SIGKILL);
         },
         true},
    };
    // Both records hold the same keys, so the entry count is right in either outcome and the
    // values alone decide which one is in the file.
    const auto old = firstLaunchWrites();
    const auto next = shifted(old, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        {
            // The parent's store is closed before the fork. An SQLite connection must not be
            // carried into a child process, so the child opens its own below.
            auto store = SettingsStore::openFile(path);
            writeRecord(*store, old);
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child uses _exit, not a return, so that a work function that fails to kill it
            // cannot go on through the test program as a second copy. Exit code 3 would then show
            // up in the parent's check of the status.
            auto store = SettingsStore::openFile(path);
            c.work(*store, next);
            _exit(3);  // not reached: work kills the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Without this check a child that failed early would leave the old record in place, and
        // the cases expecting the old record would pass for the wrong reason.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        expectRecord(path, c.expectNew ? next : old);
    }
}

// --- the store's side of the backend protocol ------------------------------------

// Logs what the store asks of its backend; can be told to fail calls.
class LoggingBackend final : public eng::StoreBackend {
public:
    explicit LoggingBackend(std::vector<std::string>* log, std::vector<int> failing = {})
        : log_(log), failing_(std::move(failing)) {}
    // The store starts from one known entry, "old" as the int 1. Cases use it for sets that change
    // nothing and for values an abandoned group has to bring back.
    std::map<std::string, StoreValue> load() override { return {{"old", {StoreType::Int, 1}}}; }
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override {
        // Values are cut to int for the log, so it shows neither type nor sign of zero: 1.0f
        // appears as 1 and -0.0f as 0. The keys appear in the order the store passes them, and the
        // expected logs have them sorted by name, not by time of setting.
        std::string line = "write";
        for (const auto& [k, v] : changed) line += " " + k + "=" + std::to_string(static_cast<int>(v.value));
        call(line);
    }
    void beginGroup() override { call("begin"); }
    void commitGroup() override { call("commit"); }
    // Goes past call(), so a rollback cannot fail and does not shift the numbers of the calls that
    // are told to.
    void rollbackGroup() override { log_->push_back("rollback"); }

private:
    void call(const std::string& what) {
        // Failed calls count as well. With failing = {1, 2} the first two calls throw and the
        // third goes through, whatever kind of call each one is.
        const int n = ++calls_;
        for (int f : failing_)
            if (f == n) {
                log_->push_back(what + " FAILED");
                throw std::runtime_error("disk full");
            }
        log_->push_back(what);
    }
    std::vector<std::string>* log_;
    std::vector<int> failing_;
    int calls_ = 0;
};

// A script run against LoggingBackend and everything it may show outside: the calls, the number of
// lines on stderr and the values in memory. The values must hold even where the backend failed.
struct ProtocolCase {
    const char* name;
    std::vector<int> failing;  // which backend calls (1-based, rollback not counted) throw
    std::function<void(SettingsStore&)> script;
    std::vector<std::string> expectedLog;
    size_t stderrLines;
    std::map<std::string, int> expectedValues;
};

TEST(SettingsStoreProtocol, BackendSeesOnlyFlushedChangesInGroups) {
    const std::vector<ProtocolCase> cases = {
        {"set alone writes nothing", {}, [](SettingsStore& s) { s.setIntegerForKey("a", 1); }, {}, 0, {{"a", 1}}},
        {"flush writes each changed key once with its last value",
         {},
         [](SettingsStore& s) {
             // The key "a" is set twice before the flush, so only its last value, 3, is passed on.
             // The second flush finds nothing changed and makes no call.
             s.setIntegerForKey("a", 1);
             s.setIntegerForKey("b", 2);
             s.setIntegerForKey("a", 3);
             s.flush();
             s.flush();
         },
         {"write a=3 b=2"},
         0,
         {{"a", 3}, {"b", 2}}},
        {"nested transactions make one group and unflushed sets join it",
         {},
         [](SettingsStore& s) {
             s.transaction([&] {
                 s.setIntegerForKey("a", 1);
                 s.flush();
                 s.transaction([&] {
                     s.setIntegerForKey("b", 2);
                     s.flush();
                 });
                 // This set has no flush of its own; the end of the outer transaction has to write
                 // it before the commit. The end of the inner transaction leaves no trace in the
                 // log.
                 s.setIntegerForKey("c", 3);
             });
         },
         {"begin", "write a=1", "write b=2", "write c=3", "commit"},
         0,
         {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"a failed flush keeps its keys for the next one, said once",
         {1, 2},
         [](SettingsStore& s) {
             // Calls 1 and 2 are the two attempts to write "a", and both fail. The third flush
             // must carry "a" along with "b", and the two failures together give one line on
             // stderr.
             s.setIntegerForKey("a", 1);
             s.flush();
             s.flush();
             s.setIntegerForKey("b", 2);
             s.flush();
         },
         {"write a=1 FAILED", "write a=1 FAILED", "write a=1 b=2"},
         1,
         {{"a", 1}, {"b", 2}}},
        {"a group lost midway is written again whole when it ends",
         {3},
         [](SettingsStore& s) {
             // Call 1 is the begin, call 2 writes "a" and call 3, the write of "b", fails. The
             // flush for "c" then makes no call at all; the end of the transaction begins anew and
             // writes all three, including the "a" that had gone through in the lost group.
             s.transaction([&] {
                 for (const char* k : {"a", "b", "c"}) {
                     s.setIntegerForKey(k, 1);
                     s.flush();
                 }
             });
         },
         {"begin", "write a=1", "write b=1 FAILED", "begin", "write a=1 b=1 c=1", "commit"},
         1,
         {{"a", 1}, {"b", 1}, {"c", 1}}},
        {"a failed commit leaves the whole group for the next flush",
         {3, 4},
         [](SettingsStore& s) {
             // The commit is call 3 and fails, and so does the next begin, call 4, which is
             // followed by a rollback. The value is still kept as unwritten, so it reaches the
             // backend as a plain write once a call succeeds.
             s.transaction([&] {
                 s.setIntegerForKey("a", 1);
                 s.flush();
             });
             s.flush();
         },
         {"begin", "write a=1", "commit FAILED", "begin FAILED", "rollback", "write a=1"},
         1,
         {{"a", 1}}},
        {"a set to the value and type a key holds has nothing to write, even in a group",
         {},
         [](SettingsStore& s) {
             // Equal value and equal type mean no write, so the int 1 over the loaded int 1 is
             // skipped both outside and inside a group. The float 1 further down has another type
             // and is written.
             s.setIntegerForKey("old", 1);
             s.flush();
             s.transaction([&] {
                 s.setIntegerForKey("old", 1);
                 s.flush();
             });
             s.setFloatForKey("old", 1);
             s.flush();
             s.setFloatForKey("z", 0.0f);
             s.flush();
             // 0.0f and -0.0f compare equal with ==, yet the second must be written as well, so
             // the store cannot rely on == to find out whether a value has changed. The log shows
             // z=0 both times.
             s.setFloatForKey("z", -0.0f);
             s.flush();
         },
         {"write old=1", "write z=0", "write z=0"},
         0,
         {{"old", 1}, {"z", 0}}},
        {"a group begins on the medium with its first change",
         {},
         [](SettingsStore& s) {
             // Setting "old" to what it already holds and flushing must not open a group. The
             // begin appears with the first real change, here "a".
             s.transaction([&] {
                 s.setIntegerForKey("old", 1);
                 s.flush();
                 s.setIntegerForKey("a", 1);
                 s.flush();
             });
         },
         {"begin", "write a=1", "commit"},
         0,
         {{"old", 1}, {"a", 1}}},
        {"an exception in fn undoes the group in memory and in the backend",
         {},
         [](SettingsStore& s) {
             // Set before the transaction, so it is not the group's to undo, although the flush
             // inside the group writes it along with "old". After the rollback the backend has
             // lost it, and the flush at the end must write it again, while "old" returns to 1.
             s.setIntegerForKey("pending", 5);
             try {
                 s.transaction([&] {
                     s.setIntegerForKey("old", 9);
                     s.flush();
                     throw std::runtime_error("midway");
                 });
             } catch (const std::runtime_error&) {
             }
             s.flush();
         },
         {"begin", "write old=9 pending=5", "rollback", "write pending=5"},
         0,
         {{"old", 1}, {"pending", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        StderrCapture err;
        // The log is declared before the store and so is destroyed after it. The checks below run
        // while the store is still open: once it closes, it flushes, and "set alone writes
        // nothing" would show a write.
        SettingsStore store(std::make_unique<LoggingBackend>(&log, c.failing));
        c.script(store);
        for (const auto& [k, v] : c.expectedValues) EXPECT_EQ(store.getIntegerForKey(k), v) << k;
        EXPECT_THAT(log, ::testing::ElementsAreArray(c.expectedLog));
        const auto lines = err.lines();
        EXPECT_EQ(lines.size(), c.stderrLines) << ::testing::PrintToString(lines);
    }
}

// An abandoned group puts back every key it set as it was before, and
// forgets the keys it made; a group that changed nothing leaves the medium be.
TEST(SettingsStoreProtocol, AnAbandonedGroupRestoresWhatItSetAndForgetsWhatItMade) {
    std::vector<std::string> log;
    SettingsStore store(std::make_unique<LoggingBackend>(&log));
    // Runs fn inside a transaction that then throws, and checks that the exception reaches the
    // caller instead of being swallowed by the store.
    const auto abandon = [&](const std::function<void()>& fn) {
        EXPECT_THROW(store.transaction([&] {
            fn();
            throw std::runtime_error("midway");
        }),
                     std::runtime_error);
    };
    // A group that sets a key to the value it holds has nothing to begin, and so nothing to roll
    // back: the backend must not be called at all.
    abandon([&] {
        store.setIntegerForKey("old", 1);
        store.flush();
    });
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    // The key "old" goes from 1 to 7, flushed, and then to 8, not flushed. It must return to the 1
    // from before the group, not to the 7 of the last flush, and "made" must be gone rather than
    // left at 0.
    abandon([&] {
        store.setIntegerForKey("old", 7);
        store.setIntegerForKey("made", 3);
        store.flush();
        store.setIntegerForKey("old", 8);
    });
    EXPECT_EQ(store.getIntegerForKey("old"), 1);
    EXPECT_FALSE(store.has("made"));
    EXPECT_THAT(log, ::testing::ElementsAre("begin", "write made=3 old=7", "rollback"));
    // If the abandoned keys were still marked as changed, this flush would add a fourth line to
    // the log.
    store.flush();
    EXPECT_EQ(log.size(), 3u) << "nothing of the abandoned group is left to write";
}

TEST(SettingsStoreProtocol, ClosingFlushesWhatWasLeft) {
    std::vector<std::string> log;
    {
        SettingsStore store(std::make_unique<LoggingBackend>(&log));
        // No flush is called here; the write in the log comes from the destructor at the end of
        // the block, which is why the log is read after it.
        store.setIntegerForKey("a", 1);
    }
    EXPECT_THAT(log, ::testing::ElementsAre("write a=1"));
}

// --- files it cannot use -------------------------------------------------------------

std::string sqliteRecordBytes(const TempDir& dir, int keys) {
    const std::string path = dir.file("source.sqlite");
    {
        auto store = SettingsStore::openFile(path);
        // The long key names make the file grow over many pages, which the truncation case needs
        // for 400 keys.
        for (int i = 0; i < keys; ++i) store->setIntegerForKey("globleCard_" + std::to_string(i) + "_long_key_name", i);
        store->flush();
    }
    std::string bytes = readBytes(path);
    fs::remove(path);
    return bytes;
}

// Returns -1 when the file cannot be opened, the statement does not compile or there is no row, so
// callers have to check the range of the result before they use it.
int queryInt(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int out = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        out = sqlite3_column_int(stmt, 0);
    // The statement has to go first, since sqlite3_close refuses to close a connection that still
    // has one. Finalizing a null statement does nothing, so the failed paths can come through here
    // too.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// "record.sqlite.damaged-YYYYMMDD-HHMMSS", maybe with "-N" after it.
bool isAsideName(const std::string& name) {
    const std::string prefix = "record.sqlite.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // Checks the length before it looks at a character, so a short name gives false instead of a
    // read past its end. The cast matters because isdigit is undefined for negative values, which
    // a plain char can have.
    const auto digits = [&](size_t from, size_t n) {
        if (rest.size() < from + n) return false;
        for (size_t i = from; i < from + n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
        return true;
    };
    // The stamp takes 15 characters, 8 digits, a dash and 6 digits, as in 20231114-221320.
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    // With "-2" after the stamp the rest is 17 characters long and the one from 16 on must be a
    // digit. A dash with nothing after it fails, and so does "-wal", which keeps the companion
    // file of a moved database from being counted as a second moved file.
    return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

// Makes a file at the path and says whether opening it must move it away. For files that stay
// where they are, reasonWord is empty and not looked at.
struct DamageCase {
    const char* name;
    std::function<void(const TempDir&, const std::string& path)> make;
    bool setAside;
    const char* reasonWord;  // part of the stderr line
};

TEST(SettingsStoreDamage, BadFileIsMovedAsideAndAFreshRecordStarts) {
    const std::vector<DamageCase> cases = {
        {"garbage bytes",
         [](const TempDir&, const std::string& p) {
             std::string junk;
             for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
             writeBytes(p, junk);
         },
         true, "not a database"},
        {"a text file", [](const TempDir&, const std::string& p) { writeBytes(p, "globleHammer=2\n"); }, true,
         "not a database"},
        {"truncated database",
         [](const TempDir& d, const std::string& p) {
             const std::string whole = sqliteRecordBytes(d, 400);
             ASSERT_GT(whole.size(), 4u * 4096);
             writeBytes(p, whole.substr(0, whole.size() / 2));
         },
         true, "damaged"},
        {"broken key index, rows still readable",
         [](const TempDir& d, const std::string& p) {
             writeBytes(p, sqliteRecordBytes(d, 400));
             const int pageSize = queryInt(p, "PRAGMA page_size");
             const int root = queryInt(p, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'");
             ASSERT_GT(pageSize, 0);
             ASSERT_GT(root, 1);
             std::string bytes = readBytes(p);
             bytes[static_cast<size_t>((root - 1) * pageSize)] = 0;  // no valid page type
             writeBytes(p, bytes);
         },
         true, "damaged"},
        {"key index that disagrees with its rows (a write through it would land on the wrong row)",
         [](const TempDir&, const std::string& p) {
             fs::copy_file(std::string(MERGEFALL_SOURCE_DIR) + "/tests/fuzz/corpus/store_file_fuzz/index_disagrees.sqlite", p);
         },
         true, "missing from index"},
        {"header asking for a format version no record is written in",
         [](const TempDir& d, const std::string& p) {
             std::string bytes = sqliteRecordBytes(d, 10);
             bytes[18] = 3;  // the write version: above 2, SQLite opens the file read-only
             writeBytes(p, bytes);
         },
         true, "format version"},
        {"database cut inside its header",
         [](const TempDir& d, const std::string& p) { writeBytes(p, sqliteRecordBytes(d, 10).substr(0, 60)); },
         true, "damaged"},
        {"database with another table",
         [](const TempDir&, const std::string& p) { runSql(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); },
         true, "scores"},
        {"kv with the wrong columns",
         [](const TempDir&, const std::string& p) { runSql(p, "CREATE TABLE kv(key TEXT, value TEXT);"); }, true,
         "columns"},
        {"damaged file with its -wal beside it",
         [](const TempDir&, const std::string& p) {
             writeBytes(p, std::string(3000, 'x'));
             writeBytes(p + "-wal", std::string(100, 'w'));
         },
         true, "not a database"},
        {"empty file is a new record", [](const TempDir&, const std::string& p) { writeBytes(p, ""); }, false, ""},
        // SQLite drops a WAL beside a file of no bytes: no record is in it.
        {"empty file with a stale WAL beside it is a new record",
         [](const TempDir&, const std::string& p) {
             writeBytes(p, "");
             writeBytes(p + "-wal", std::string(100, 'w'));
         },
         false, ""},
        // SQL that is not the game's would run or show at its writes.
        {"kv beside another table",
         [](const TempDir&, const std::string& p) {
             runSql(p,
                    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value REAL);"
                    "CREATE TABLE notes(x);");
         },
         true, "table notes"},
        {"kv with a trigger that deletes a key at every write",
         [](const TempDir&, const std::string& p) {
             runSql(p,
                    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value REAL);"
                    "INSERT INTO kv VALUES('globleLvl', 1, 4);"
                    "CREATE TRIGGER eat AFTER INSERT ON kv BEGIN DELETE FROM kv WHERE key = 'globleLvl'; END;");
         },
         true, "trigger eat"},
        {"kv with a view",
         [](const TempDir&, const std::string& p) {
             runSql(p,
                    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value REAL);"
                    "CREATE VIEW peek AS SELECT * FROM kv;");
         },
         true, "view peek"},
        {"kv with an index of its own",
         [](const TempDir&, const std::string& p) {
             runSql(p,
                    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value REAL);"
                    "CREATE INDEX byValue ON kv(value);");
         },
         true, "index byValue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        c.make(dir, path);
        const std::string original = readBytes(path);
        const bool hadWal = fs::exists(path + "-wal");
        StderrCapture err;
        auto store = SettingsStore::openFile(path);
        const auto lines = err.lines();

        EXPECT_TRUE(store->entries().empty());
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (isAsideName(name)) aside.push_back(e.path());
        }
        if (!c.setAside) {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            EXPECT_TRUE(aside.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readBytes(aside[0].string()), original);
            EXPECT_EQ(fs::exists(aside[0].string() + "-wal"), hadWal);
            EXPECT_THAT(lines[0], ::testing::HasSubstr(path));
            EXPECT_THAT(lines[0], ::testing::HasSubstr(aside[0].string()));
            EXPECT_THAT(lines[0], ::testing::HasSubstr(c.reasonWord));
        }
        // The fresh record is a working file.
        store->setIntegerForKey("globleHammer", 3);
        store->flush();
        store.reset();
        StderrCapture again;
        EXPECT_EQ(SettingsStore::openFile(path)->getIntegerForKey("globleHammer"), 3);
        EXPECT_EQ(again.text(), "");
    }
}

TEST(SettingsStoreDamage, UnusableLocationFallsBackToMemory) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> makePath;
    };
    const std::vector<Case> cases = {
        {"folder is a file",
         [](const TempDir& d) {
             writeBytes(d.file("plain"), "x");
             return d.file("plain/record.sqlite");
         }},
        {"path is a folder",
         [](const TempDir& d) {
             fs::create_directories(d.file("record.sqlite/inside"));
             return d.file("record.sqlite");
         }},
        // No regular file: SQLite would open it, or make its journal beside what the link names.
        {"path is a pipe",
         [](const TempDir& d) {
             EXPECT_EQ(mkfifo(d.file("record.sqlite").c_str(), 0600), 0);
             return d.file("record.sqlite");
         }},
        {"path is a link to a pipe elsewhere",
         [](const TempDir& d) {
             fs::create_directories(d.file("elsewhere"));
             EXPECT_EQ(mkfifo(d.file("elsewhere/pipe").c_str(), 0600), 0);
             fs::create_symlink(d.file("elsewhere/pipe"), d.file("record.sqlite"));
             return d.file("record.sqlite");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.makePath(dir);
        std::vector<std::string> before;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) before.push_back(e.path().string());
        StderrCapture err;
        auto store = SettingsStore::openFile(path);
        const auto lines = err.lines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_THAT(lines[0], ::testing::HasSubstr(path));
        EXPECT_THAT(lines[0], ::testing::HasSubstr("memory"));
        store->setIntegerForKey("globleLvl", 4);
        // The change is no more saved than the record is: it says so.
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->unsavedKeys(), std::vector<std::string>{"globleLvl"});
        EXPECT_EQ(store->getIntegerForKey("globleLvl"), 4);
        // Nothing of the user's was moved, and nothing was made beside it.
        std::vector<std::string> after;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) after.push_back(e.path().string());
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

TEST(SettingsStoreDamage, FileInUseIsLeftAloneAndTheSecondStoreRunsInMemory) {
    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    // Stays open while the second store is tried, in the same process. The file therefore has to
    // be refused to another connection of this program and not just to another program.
    auto owner = SettingsStore::openFile(path);
    owner->setIntegerForKey("globleLvl", 2);
    owner->flush();
    {
        StderrCapture err;
        auto second = SettingsStore::openFile(path);
        const auto lines = err.lines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_THAT(lines[0], ::testing::HasSubstr("in use"));
        // Sets a different value for the same key. If it reached the file, the reopened record
        // would show 9 instead of 2.
        second->setIntegerForKey("globleLvl", 9);
        second->flush();
    }
    // The owner must still be able to write after the failed attempt, which the value 5 read at
    // the end confirms.
    owner->setIntegerForKey("globleHammer", 5);
    owner->flush();
    owner.reset();
    auto reopened = SettingsStore::openFile(path);
    EXPECT_EQ(reopened->getIntegerForKey("globleLvl"), 2);
    EXPECT_EQ(reopened->getIntegerForKey("globleHammer"), 5);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_THAT(e.path().filename().string(), ::testing::Not(::testing::HasSubstr("damaged")));
}

// Damage that the quick check of an open misses (these files came out of the
// fuzzer): found at the open all the same, so that no write goes into the
// broken file and is lost there.
TEST(SettingsStoreDamage, DamageBeyondTheQuickCheckIsFoundAtTheOpen) {
    for (const char* name : {"damaged_on_write.sqlite", "index_disagrees.sqlite"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        fs::copy_file(std::string(MERGEFALL_SOURCE_DIR) + "/tests/fuzz/corpus/store_file_fuzz/" + name, path);
        StderrCapture err;
        {
            auto store = SettingsStore::openFile(path);
            // Whatever the broken file held is not taken over; the store starts from an empty
            // record, as for damage that is easier to find.
            EXPECT_TRUE(store->entries().empty());
            store->setIntegerForKey("globleHammer", 7);
            store->flush();
        }
        const std::vector<std::string> lines = err.lines();
        // The lines are taken after the store has closed, so a failure to write during the flush
        // or at the close would show up as a second line.
        ASSERT_EQ(lines.size(), 1u) << err.text();
        EXPECT_THAT(lines[0], ::testing::HasSubstr("moved it to"));
        // Read from a new store: the value went into the fresh file and not into the broken one
        // that was moved.
        EXPECT_EQ(SettingsStore::openFile(path)->getIntegerForKey("globleHammer"), 7);
    }
}

// A backend that finds its medium damaged at a write hands over to the
// replacement, which gets every value the store holds, whether the write was
// a plain flush or part of a group, and the game goes on saving there.
class DamagedBackend final : public eng::StoreBackend {
public:
    explicit DamagedBackend(int failAtCall) : failAt_(failAtCall) {}
    std::map<std::string, StoreValue> load() override { return {{"old", {StoreType::Int, 1}}}; }
    void write(const std::vector<std::pair<std::string, StoreValue>>&) override { call(); }
    void beginGroup() override { call(); }
    void commitGroup() override { call(); }
    void rollbackGroup() override {}

private:
    void call() {
        // From the chosen call on, every later one fails as well, unlike in LoggingBackend, where
        // single calls fail. The type of the exception matters: StoreDamaged makes the store ask
        // for a replacement, while a plain runtime_error makes it keep the values and try again.
        if (++calls_ >= failAt_) throw eng::StoreDamaged("database disk image is malformed");
    }
    int failAt_;
    int calls_ = 0;
};

// Shows what has been committed and nothing else: writes wait in pending_ and go to the test's map
// at the commit. The map must outlive the store.
class KeepingBackend final : public eng::StoreBackend {
public:
    explicit KeepingBackend(std::map<std::string, StoreValue>* kept) : kept_(kept) {}
    std::map<std::string, StoreValue> load() override { return {}; }
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override {
        for (const auto& [k, v] : changed) pending_[k] = v;
        // Outside a group each write is complete by itself and commits at once. Inside one, it
        // waits, so a replacement that was given a begin and no commit would leave the test's map
        // empty.
        if (!inGroup_) commitGroup();
    }
    void beginGroup() override { inGroup_ = true; }
    void commitGroup() override {
        for (const auto& [k, v] : pending_) (*kept_)[k] = v;
        pending_.clear();
        inGroup_ = false;
    }
    void rollbackGroup() override {
        pending_.clear();
        inGroup_ = false;
    }

private:
    std::map<std::string, StoreValue>* kept_;
    std::map<std::string, StoreValue> pending_;
    bool inGroup_ = false;
};

TEST(SettingsStoreProtocol, AReplacementForADamagedBackendGetsTheWholeRecord) {
    struct Case {
        const char* name;
        int failAt;  // the damaged backend's first failing call
        std::function<void(SettingsStore&)> script;
    };
    const std::vector<Case> cases = {
        {"a plain flush", 2,
         [](SettingsStore& s) {
             // The first flush puts "a" into the damaged backend, and the second fails with "b".
             // The replacement must receive "a" all the same, and "old" too, which was loaded but
             // not set.
             s.setIntegerForKey("a", 1);
             s.flush();  // call 1 goes through
             s.setIntegerForKey("b", 2);
             s.flush();
         }},
        {"the commit of a group", 1,
         [](SettingsStore& s) {
             // The group makes no call until it ends, so the failing call 1 is its begin. "a", set
             // before the transaction and still unwritten, has to reach the replacement with "b".
             s.setIntegerForKey("a", 1);
             s.transaction([&] { s.setIntegerForKey("b", 2); });
         }},
        {"a flush inside a group", 2,
         [](SettingsStore& s) {
             // The begin, call 1, goes through and the write in the flush, call 2, fails. The
             // hand-over thus happens while the transaction is still open, and the values must be
             // committed once it ends.
             s.setIntegerForKey("a", 1);
             s.transaction([&] {
                 s.setIntegerForKey("b", 2);
                 s.flush();
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, StoreValue> kept;
        std::vector<std::string> reasons;
        StderrCapture err;
        SettingsStore store(std::make_unique<DamagedBackend>(c.failAt));
        // The store calls this with the reason and goes on with the backend it returns. It must be
        // called once per damage, and the store prints nothing itself when it gets a replacement.
        store.onDamaged([&](const std::string& why) {
            reasons.push_back(why);
            return std::make_unique<KeepingBackend>(&kept);
        });
        c.script(store);
        EXPECT_EQ(reasons.size(), 1u);
        EXPECT_EQ(kept.size(), 3u);
        EXPECT_EQ(kept["old"].value, 1);
        EXPECT_EQ(kept["a"].value, 1);
        EXPECT_EQ(kept["b"].value, 2);
        // A change made after the hand-over must arrive with an ordinary flush, so the store has
        // really switched to the new backend.
        store.setIntegerForKey("c", 3);
        store.flush();
        EXPECT_EQ(kept["c"].value, 3);
        EXPECT_EQ(err.text(), "");
    }
}

// A name counts as free only if no companion file has it either. With just "-wal" taken, the bare
// name is passed over for "-2", because a WAL moved along would otherwise overwrite the earlier
// one.
TEST(SettingsStoreDamage, AsideNameGetsACounterWhenTaken) {
    struct Case {
        const char* name;
        std::vector<std::string> taken;  // suffixes after "record.sqlite.damaged-<stamp>"
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"free", {}, ""},
        {"name taken", {""}, "-2"},
        {"name and -2 taken", {"", "-2"}, "-3"},
        {"only its -wal taken", {"-wal"}, "-2"},
    };
    // A fixed moment makes the expected name exact. It is turned into local time here, as the
    // names are, so the test does not depend on the time zone it runs in.
    std::time_t when = 1700000000;
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("record.sqlite");
        const std::string base = path + ".damaged-" + stamp;
        writeBytes(path, "old");
        // A companion file beside the database, which must move under the same new name with its
        // suffix kept.
        writeBytes(path + "-shm", "shm");
        for (const auto& t : c.taken) writeBytes(base + t, "earlier");
        std::string error;
        const std::string aside = eng::moveDamagedAside(path, when, &error);
        EXPECT_EQ(aside, base + c.expected) << error;
        EXPECT_EQ(readBytes(aside), "old");
        EXPECT_EQ(readBytes(aside + "-shm"), "shm");
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(path + "-shm"));
        // The files that had the names before must be unchanged, since renaming onto an existing
        // file would silently replace it.
        for (const auto& t : c.taken) EXPECT_EQ(readBytes(base + t), "earlier");
    }
}

// --- where the record lives, and the program-wide store --------------------------

TEST(SettingsStoreLocation, DefaultPathFollowsXdgThenHome) {
    struct Case {
        const char* name;
        bool xdgSet;
        const char* xdg;  // relative to the temp dir when it starts with a letter
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", true, "/data", "data/mergefall/record.sqlite"},
        {"no XDG_DATA_HOME", false, "", "home/.local/share/mergefall/record.sqlite"},
        {"empty XDG_DATA_HOME", true, "", "home/.local/share/mergefall/record.sqlite"},
        {"relative XDG_DATA_HOME is ignored", true, "rel", "home/.local/share/mergefall/record.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string root = dir.path().string();
        std::optional<std::string> xdg;
        // A value that starts with a slash is put behind the temporary folder, so "/data" becomes
        // an absolute path inside it. Others are passed as they are: "" stays empty and "rel"
        // stays relative, which are the two values that must fall back to HOME.
        if (c.xdgSet) xdg = c.xdg[0] == '/' ? root + c.xdg : std::string(c.xdg);
        // HOME is set in each case, also where XDG_DATA_HOME should win, so that a wrong choice
        // stays inside the temporary folder and does not touch the real home.
        EnvOverride home("HOME", root + "/home");
        EnvOverride data("XDG_DATA_HOME", xdg);
        const std::string path = SettingsStore::defaultPath();
        EXPECT_EQ(path, root + "/" + c.expected);
        // Asking for the path makes the folder but not the file in it.
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(SettingsStoreProgramWide, GetMakesAMemoryStoreUntilOneIsInstalled) {
    // Drops whatever store an earlier test in this program may have left installed, so that get
    // has to make one.
    SettingsStore::install(nullptr);
    SettingsStore* lazy = SettingsStore::get();
    ASSERT_NE(lazy, nullptr);
    // The second call must return the same store, or a value set through one call would be missing
    // in the next.
    EXPECT_EQ(SettingsStore::get(), lazy);
    EXPECT_TRUE(lazy->entries().empty());
    lazy->setIntegerForKey("globleBg", 3);
    EXPECT_EQ(SettingsStore::get()->getIntegerForKey("globleBg"), 3);

    auto mine = SettingsStore::inMemory();
    // Taken before the move, as the unique_ptr is empty afterwards.
    SettingsStore* raw = mine.get();
    SettingsStore::install(std::move(mine));
    EXPECT_EQ(SettingsStore::get(), raw);
    // The installed store takes the place of the lazily made one and starts with its own contents;
    // the globleBg set there is not carried over.
    EXPECT_FALSE(SettingsStore::get()->has("globleBg"));
    // Leaves no store installed for the tests that run after this one.
    SettingsStore::install(nullptr);
}

}  // namespace
