#pragma once
// Keeps the settings store in an SQLite file, one row per key in the table
// kv(key TEXT PRIMARY KEY, type INTEGER, value REAL). The connection and its
// statements stay open for the life of the backend, and it holds a lock on the
// file for as long (a second store on the file, in this program or another, is
// told "busy"). The journal is a WAL with synchronous=NORMAL: a committed write
// is in the operating system's hands at once (it survives the process being
// killed), and never waits for the disk. A thread of the backend's own syncs
// the WAL to the disk within half a second of a commit (kSyncDelay), so a
// power cut loses at most the writes of that last half second plus the time
// the sync itself takes, and never leaves a broken file.
//
// Copying the WAL back into the file (the checkpoint) syncs the disk, which
// takes milliseconds; it never runs on the caller's thread. Once the WAL holds
// kCheckpointFrames pages a thread of the backend's own, on a connection of its
// own, checkpoints it at the first quiet moment and starts the WAL afresh, so
// the WAL stays near that size. A file system without the shared memory that
// two connections need gets the one-connection set-up, in which SQLite
// checkpoints inside a write, as before.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"
#include "engine/WorkerPool.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteStoreBackend final : public StoreBackend {
public:
    enum class OpenStatus {
        Ok,          // backend is set
        Damaged,     // not a database, fails its check, or has the wrong table
        CannotOpen,  // the file could not be opened or created
        ReadOnly,    // readable but not writable; values holds what it has
        Busy,        // another store holds it
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::CannotOpen;
        std::string reason;  // one line: what was wrong
        std::unique_ptr<SqliteStoreBackend> backend;
        std::map<std::string, StoreValue> values;
        // ReadOnly: the file passed every check of the open and values is the
        // whole record, as a read-only look would find it.
        bool valuesWhole = false;
    };
    // Opens (creating if missing) and checks the file. The file is not changed
    // unless it passes the checks.
    static OpenResult open(const std::string& path);

    // Reads the record without writing anything, not even the WAL's
    // companions where the WAL holds nothing: for a file that open() could
    // not take for writing. Ok with the values (none for a missing file),
    // Damaged when SQLite finds the file broken, else CannotOpen.
    struct Peek {
        OpenStatus status = OpenStatus::CannotOpen;
        std::string reason;
        std::map<std::string, StoreValue> values;
    };
    // Who else may have the file open during the look. A file nothing else
    // has open (a test's own copy), without a WAL beside it, is read as it
    // lies: no locks, and no WAL companions made and removed for the look.
    enum class Others { MayWrite, None };
    static Peek peek(const std::string& path, Others others = Others::MayWrite);

    // WAL pages after which the background checkpoint is due (about 1 MiB).
    static constexpr int kCheckpointFrames = 1000;
    // WAL pages after which it is due at once, without waiting for a pause in
    // the writes, and the writes are held off for the end of it so that the
    // WAL starts afresh (writes that never pause, as a script's).
    static constexpr int kUrgentCheckpointFrames = 2000;
    // Longest wait of the game's connection for an SQLite lock, which only
    // another program holds: a small part of a frame.
    static constexpr int kLongestLockWaitUs = 2000;
    // Longest time from a commit until the background thread starts the sync
    // of the WAL that makes it safe from a power cut.
    static constexpr int kSyncDelayMs = 500;

    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    std::map<std::string, StoreValue> load() override;
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override;
    void beginGroup() override;
    void commitGroup() override;
    void rollbackGroup() override;

    const std::string& path() const { return path_; }
    // Background checkpoints done so far (false: this file system needs the
    // one-connection set-up and SQLite checkpoints inside writes).
    bool checkpointsInBackground() const { return !singleConnection_; }
    uint64_t backgroundCheckpoints() const { return checkpoints_.load(); }
    // Syncs of the WAL done by the background thread so far.
    uint64_t backgroundSyncs() const { return syncs_.load(); }

private:
    struct FileLock;
    SqliteStoreBackend(std::string path, sqlite3* db, bool singleConnection, std::unique_ptr<FileLock> lock);
    // walBeside: the file had a WAL before the open. *oneConnectionMayHelp,
    // on a failure: whether the one-connection set-up could fare better.
    static OpenResult openWith(const std::string& path, bool exclusive, bool walBeside, bool* oneConnectionMayHelp);
    bool prepareStatements(std::string* error);
    void run(sqlite3_stmt* stmt);  // throws on failure
    [[noreturn]] void fail(const std::string& what);

    // The WAL's size after each commit; wakes the checkpointer when it is due.
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);
    struct Shared;
    // Static: the store may be gone by the time its thread starts.
    static void checkpointerMain(SqliteStoreBackend* self, const std::shared_ptr<Shared>& shared);
    // One round: the WAL's sync, or a checkpoint (and the WAL's restart).
    void checkpointRound(sqlite3** own, bool sync, bool checkpoint, bool urgent);
    void stopCheckpointer();
    // false when the backend is closing; waits no longer than until giveUpNs.
    static bool waitForQuiet(Shared& shared, int64_t giveUpNs);
    bool startWorker();  // with the shared mutex held
    void enterGate();
    void leaveGate();
    void closeGate();
    void openGate();
    bool openOwnConnection(sqlite3** own);
    void syncWal(sqlite3* own);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inGroup_ = false;
    bool singleConnection_ = false;
    std::unique_ptr<FileLock> lock_;
    std::map<std::string, StoreValue> loaded_;

    // The checkpointer: started at the first commit, on a thread of the
    // pool, and done at the close.
    std::unique_ptr<WorkerPool::Work> checkpointer_;
    // What the store and its checkpointer share, kept apart from the store:
    // a checkpointer that waits, holding no connection of its own, is not
    // waited for at the close, and wakes after the store is gone.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        bool due = false;
        bool closing = false;
        bool syncDue = false;
        bool urgent = false;
        // The checkpointer uses the store: in a round, or holding its own
        // connection to the file (until it ends). The close waits for it then.
        bool attached = false;
        // Who writes now: the game (from its first write to the end of its
        // transaction) or the checkpointer (the WAL's restart).
        bool gameWriting = false;
        bool checkpointerWriting = false;
        int64_t syncAskedNs = 0;  // first commit since the last sync
        std::atomic<int64_t> lastWriteNs{0};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    bool gateHeld_ = false;  // the game's thread only
    bool folderSynced_ = false;
    std::atomic<uint64_t> checkpoints_{0};
    std::atomic<uint64_t> syncs_{0};
    int ownerPid_ = 0;
};

}  // namespace eng
