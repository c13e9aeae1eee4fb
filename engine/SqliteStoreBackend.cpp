#include "engine/SqliteStoreBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <system_error>
#include <utility>

namespace eng {

namespace {

using Status = SqliteStoreBackend::OpenStatus;

// SQLite's messages can span lines (and integrity_check's many); ours are one
// short line each.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    constexpr size_t kLongest = 160;
    if (s.size() > kLongest) s = s.substr(0, kLongest) + "...";
    return s;
}

// Only what SQLite says of the file's own bytes is damage: not a database,
// corrupt, or (a plain error, from the fixed statements used here) a header or
// schema it cannot read, such as "unsupported file format". Failing to create,
// lock or find space for a file is not: that passes.
Status statusFor(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
        return Status::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status::Busy;
    case SQLITE_READONLY:
        return Status::ReadOnly;
    default:
        return Status::CannotOpen;
    }
}

// Reading a record of a few pages runs out of memory, or finds a value too
// big, only when its bytes claim sizes no record has: that is damage too,
// where the same code from opening or writing would not be.
Status statusForRead(int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG) return Status::Damaged;
    return statusFor(rc);
}

// Runs one statement to its end, handing each row to onRow. Returns the SQLite
// result code (SQLITE_OK when all went well) and the message in *error.
int eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (onRow) onRow(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) *error = oneLine(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc;
}

std::string text(sqlite3_stmt* stmt, int col) {
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

bool sameWord(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A record holds the table kv and the index of its key, nothing else: a
// trigger, a view or another table or index would run or show SQL that is
// not the game's at every write. "" when there is none, else what there is.
std::string foreignObjects(sqlite3* db, int* rc) {
    std::string others, error;
    *rc = eachRow(db,
                  "SELECT type, name FROM sqlite_master WHERE NOT ((type = 'table' AND name = 'kv') OR "
                  "(type = 'index' AND name = 'sqlite_autoindex_kv_1' AND tbl_name = 'kv'))",
                  [&](sqlite3_stmt* s) { others += (others.empty() ? "" : ", ") + text(s, 0) + " " + text(s, 1); },
                  &error);
    if (*rc != SQLITE_OK) return error;
    return others.empty() ? "" : oneLine("it holds what no record has: " + others);
}

// SQL kept in a file (a view, a trigger, a default) runs under the file's
// author, not the game: none of it may call functions with side effects.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// The table must be exactly kv(key TEXT PRIMARY KEY, type INTEGER, value REAL).
// Returns "" when it is, else what is wrong; *present tells whether kv exists.
std::string checkShape(sqlite3* db, bool* present, int* rc) {
    struct Column {
        std::string name, type;
        int pk;
    };
    std::vector<Column> columns;
    std::string error;
    *rc = eachRow(db, "PRAGMA table_info(kv)",
                  [&](sqlite3_stmt* s) { columns.push_back({text(s, 1), text(s, 2), sqlite3_column_int(s, 5)}); },
                  &error);
    if (*rc != SQLITE_OK) return error;
    *present = !columns.empty();
    if (columns.empty()) {
        std::string others;
        *rc = eachRow(db,
                      "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                      [&](sqlite3_stmt* s) { others += (others.empty() ? "" : ", ") + text(s, 0); }, &error);
        if (*rc != SQLITE_OK) return error;
        // An empty database is simply a new record; one holding other tables is not ours.
        return others.empty() ? foreignObjects(db, rc) : "no table kv, but: " + others;
    }
    const bool right = columns.size() == 3 && sameWord(columns[0].name, "key") && sameWord(columns[0].type, "TEXT") &&
                       columns[0].pk == 1 && sameWord(columns[1].name, "type") &&
                       sameWord(columns[1].type, "INTEGER") && columns[1].pk == 0 &&
                       sameWord(columns[2].name, "value") && sameWord(columns[2].type, "REAL") && columns[2].pk == 0;
    if (right) return foreignObjects(db, rc);
    std::string shape;
    for (const auto& c : columns) shape += (shape.empty() ? "" : ", ") + c.name + " " + c.type;
    return "table kv has the columns (" + shape + ")";
}

int loadRows(sqlite3* db, const std::string& path, std::map<std::string, StoreValue>* out, std::string* error) {
    int odd = 0;
    const int rc = eachRow(
        db, "SELECT key, type, value FROM kv",
        [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
                ++odd;
                return;
            }
            StoreValue v;
            const int type = sqlite3_column_int(s, 1);
            if (type >= 0 && type <= 2 && sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
                v.type = static_cast<StoreType>(type);
            } else {
                v.type = StoreType::Float;
                ++odd;
            }
            // SQLite keeps a NaN as NULL.
            if (sqlite3_column_type(s, 2) == SQLITE_NULL)
                v.value = v.type == StoreType::Float ? std::numeric_limits<double>::quiet_NaN() : 0.0;
            else
                v.value = sqlite3_column_double(s, 2);
            out->insert_or_assign(text(s, 0), v);
        },
        error);
    if (rc == SQLITE_OK && odd > 0)
        std::fprintf(stderr, "settings store: %d rows of %s have no key or an unknown type; read what could be read\n",
                     odd, path.c_str());
    return rc;
}

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The game's connection meets an SQLite lock only when another program holds
// the file (the backend's own checkpointer writes behind the in-process gate
// instead): it waits in steps of a tenth of a millisecond, not SQLite's own
// steps of up to 25 ms, and gives up within a small part of a frame, so that
// the store keeps the changes and tries again later.
int shortBusyWait(void*, int attempt) {
    constexpr int kStepUs = 100;
    if (attempt * kStepUs >= SqliteStoreBackend::kLongestLockWaitUs) return 0;
    usleep(kStepUs);
    return 1;
}

// A WAL this much above its checkpoint size is cut back when it starts afresh.
constexpr const char* kWalSizeLimit = "PRAGMA journal_size_limit=2097152";
// The checkpointer waits for a pause in the writes before it starts (a
// checkpoint's syncs slow writes that land meanwhile): the writes of one user
// action come within a frame or two, so a frame and a bit without one means
// the burst is over. A checkpoint never waits longer than kLongestDelay, a
// sync of the WAL no longer than kSyncDelayMs after its commit.
constexpr auto kQuietPause = std::chrono::milliseconds(20);
constexpr auto kLongestDelay = std::chrono::seconds(1);

}  // namespace

// Who owns the file: an advisory lock on it for other programs, and a list of
// the files this program has open, since the lock does not stop a second open
// in the same program (and closing a second descriptor of the file would drop
// SQLite's own locks on it).
struct SqliteStoreBackend::FileLock {
    enum class Result { Held, Busy, Unavailable };
    static Result take(const std::string& path, std::unique_ptr<FileLock>* out, std::string* why) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::Unavailable;
        const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
        std::lock_guard<std::mutex> guard(registryMutex());
        if (registry().count(id)) {
            *why = "another store of this program has it open";
            return Result::Busy;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                *why = "another program holds its lock";
                return Result::Busy;
            }
            return Result::Unavailable;
        }
        registry().insert(id);
        out->reset(new FileLock(fd, id));
        return Result::Held;
    }
    ~FileLock() {
        ::close(fd_);
        std::lock_guard<std::mutex> guard(registryMutex());
        registry().erase(id_);
    }

private:
    FileLock(int fd, std::pair<dev_t, ino_t> id) : fd_(fd), id_(id) {}
    static std::mutex& registryMutex() {
        static std::mutex m;
        return m;
    }
    static std::set<std::pair<dev_t, ino_t>>& registry() {
        static std::set<std::pair<dev_t, ino_t>> r;
        return r;
    }
    int fd_;
    std::pair<dev_t, ino_t> id_;
};

SqliteStoreBackend::SqliteStoreBackend(std::string path, sqlite3* db, bool singleConnection,
                                       std::unique_ptr<FileLock> lock)
    : path_(std::move(path)),
      db_(db),
      singleConnection_(singleConnection),
      lock_(std::move(lock)),
      ownerPid_(::getpid()) {}

SqliteStoreBackend::~SqliteStoreBackend() {
    if (::getpid() != ownerPid_) {
        // A forked child holds copies of the parent's connection and lock
        // (not its threads): closing them here would checkpoint and unlock
        // the parent's file under its feet. The child leaves them as they are.
        (void)checkpointer_.release();
        return;
    }
    stopCheckpointer();
    rollbackGroup();
    for (sqlite3_stmt* s : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close(db_);
    lock_.reset();
}

SqliteStoreBackend::OpenResult SqliteStoreBackend::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hadWal = fs::exists(fs::symlink_status(path + "-wal", ec));
    const bool hadShm = fs::exists(fs::symlink_status(path + "-shm", ec));
    bool oneConnectionMayHelp = false;
    OpenResult shared = openWith(path, false, hadWal, &oneConnectionMayHelp);
    // A read-only file stays read-only in the one-connection set-up too, and
    // SQLite cannot take its exclusive lock on a read-only WAL file: that
    // second try would only turn "read-only" into a failure that looks like
    // damage.
    if (shared.status != Status::CannotOpen || !oneConnectionMayHelp) return shared;
    // Two connections need the WAL's shared memory, which some file systems
    // (and folders that cannot be written) do not give: try the file again
    // with one connection, as SQLite's single-owner mode keeps that memory in
    // the process. A file that really is broken fails the same way again.
    if (!hadWal) fs::remove(path + "-wal", ec);
    if (!hadShm) fs::remove(path + "-shm", ec);
    OpenResult single = openWith(path, true, hadWal, &oneConnectionMayHelp);
    if (single.status == Status::CannotOpen && !shared.reason.empty()) single.reason = shared.reason;
    return single;
}

namespace {

// "file:" URI of a path, for the query parameters of a read-only look.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

}  // namespace

SqliteStoreBackend::Peek SqliteStoreBackend::peek(const std::string& path, Others others) {
    namespace fs = std::filesystem;
    std::error_code ec;
    Peek result;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        // Nothing there yet: the record is empty, and that is known for sure.
        result.status = fs::exists(fs::symlink_status(path, ec)) ? Status::CannotOpen : Status::Ok;
        if (result.status != Status::Ok) result.reason = "it is a link to nothing";
        return result;
    }
    if (!fs::is_regular_file(st)) {
        result.status = Status::CannotOpen;
        result.reason = "it is not a file";
        return result;
    }
    const uintmax_t walBytes = fs::file_size(path + "-wal", ec);
    const bool walHoldsWrites = !ec && walBytes > 0;
    // A read-only look makes the WAL's companions where it can; those are
    // not the user's, and go again.
    struct Companions {
        std::string path;
        bool hadWal, hadShm;
        ~Companions() {
            std::error_code ignored;
            if (!hadWal) std::filesystem::remove(path + "-wal", ignored);
            if (!hadShm) std::filesystem::remove(path + "-shm", ignored);
        }
    } companions{path, fs::exists(fs::symlink_status(path + "-wal", ec)),
                 fs::exists(fs::symlink_status(path + "-shm", ec))};
    // Read-only first; where not even the WAL's companions can be made (no
    // free inode) and the WAL holds nothing, the file alone is the record, and
    // SQLite may read it as it lies. So it may at once where no WAL is there
    // and no one else can be writing.
    const char* queries[] = {"mode=ro", "immutable=1"};
    if (others == Others::None && !companions.hadWal) std::swap(queries[0], queries[1]);
    for (const char* query : queries) {
        if (walHoldsWrites && std::string(query) == "immutable=1") break;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        std::string error;
        std::vector<std::string> verdict;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            distrustSchema(db);
            rc = eachRow(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) { verdict.push_back(text(s, 0)); },
                         &error);
        } else {
            error = oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        }
        if (rc == SQLITE_OK && (verdict.size() != 1 || verdict[0] != "ok")) {
            sqlite3_close(db);
            result.status = Status::Damaged;
            result.reason = "integrity_check: " + oneLine(verdict.empty() ? "no answer" : verdict[0]);
            return result;
        }
        bool present = false;
        std::string shape;
        if (rc == SQLITE_OK) shape = checkShape(db, &present, &rc);
        if (rc == SQLITE_OK && !shape.empty()) {
            sqlite3_close(db);
            result.status = Status::Damaged;
            result.reason = shape;
            return result;
        }
        if (rc == SQLITE_OK && present) rc = loadRows(db, path, &result.values, &error);
        sqlite3_close(db);
        if (rc == SQLITE_OK) {
            result.status = Status::Ok;
            return result;
        }
        result.values.clear();
        result.status = statusForRead(rc) == Status::Damaged ? Status::Damaged : Status::CannotOpen;
        result.reason = error.empty() ? shape : error;
        if (result.status == Status::Damaged) return result;
    }
    return result;
}

namespace {

// A file of no bytes is a new, empty record to SQLite (which drops any WAL
// beside it): nothing in it to check. Asked of the file SQLite opened.
bool emptyFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
           file->pMethods && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size == 0;
}

// The values of a file that passed the checks but cannot be written: the
// whole record, so that no read-only look is needed, unless reading failed.
void readWhole(sqlite3* db, const std::string& path, bool present, SqliteStoreBackend::OpenResult* result) {
    std::string error;
    result->valuesWhole = !present || loadRows(db, path, &result->values, &error) == SQLITE_OK;
    if (!result->valuesWhole) result->values.clear();
}

}  // namespace

SqliteStoreBackend::OpenResult SqliteStoreBackend::openWith(const std::string& path, bool exclusive,
                                                            bool walBeside, bool* oneConnectionMayHelp) {
    OpenResult result;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    const bool opened = rc == SQLITE_OK;
    // What one connection changes is where the WAL's shared memory lives:
    // nothing for a file that cannot even be opened or made (a folder that
    // cannot be written, no free inode), nor for a disk without the space
    // for a write, nor where no new file can be made (no free inode) and the
    // WAL, which one connection needs as well, is not there yet.
    auto mayHelp = [&] {
        const int code = db ? sqlite3_errcode(db) & 0xff : rc & 0xff;
        const int sys = db ? sqlite3_system_errno(db) : 0;
        const bool noNewFile = code == SQLITE_CANTOPEN && (sys == ENOSPC || sys == EDQUOT) && !walBeside;
        return opened && (rc & 0xff) != SQLITE_FULL && code != SQLITE_FULL && !noNewFile;
    };
    auto failWith = [&](Status status, const std::string& reason) {
        *oneConnectionMayHelp = mayHelp();
        sqlite3_close(db);
        result.status = status;
        result.reason = reason;
        return std::move(result);
    };
    if (rc != SQLITE_OK) return failWith(Status::CannotOpen, oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(db, 1);
    distrustSchema(db);
    // Until the file has passed its checks nothing may be written into it, not
    // even the checkpoint SQLite would do on close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // One game owns its record: a second store gets "busy" and runs without
    // the file instead of mixing two games' records. Where the advisory lock
    // cannot be had, SQLite's single-owner mode keeps the others out instead.
    std::unique_ptr<FileLock> lock;
    std::string error;
    switch (FileLock::take(path, &lock, &error)) {
    case FileLock::Result::Busy: return failWith(Status::Busy, error);
    case FileLock::Result::Unavailable: exclusive = true; break;
    case FileLock::Result::Held: break;
    }
    if (exclusive) {
        rc = eachRow(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, &error);
        if (rc != SQLITE_OK) return failWith(statusFor(rc), error);
    }
    sqlite3_busy_handler(db, shortBusyWait, nullptr);

    bool present = false;
    if (!emptyFile(db)) {
        std::vector<std::string> verdict;
        // The full check, not quick_check: an index that disagrees with its
        // rows passes the quick one, and the next write through it lands on
        // the wrong row. On a record of a few pages it costs tens of
        // microseconds.
        rc = eachRow(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) { verdict.push_back(text(s, 0)); }, &error);
        if (rc != SQLITE_OK) return failWith(statusForRead(rc), error);
        if (verdict.size() != 1 || verdict[0] != "ok")
            return failWith(Status::Damaged,
                            "integrity_check: " + oneLine(verdict.empty() ? "no answer" : verdict[0]));

        const std::string shape = checkShape(db, &present, &rc);
        if (rc != SQLITE_OK) return failWith(statusFor(rc), shape);
        if (!shape.empty()) return failWith(Status::Damaged, shape);
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        // A file SQLite will not write although it may: its header asks for
        // a newer format than any record is written in, which only damage
        // does. Left as it is, every write of the game would be lost. (Asked
        // of SQLite's own file layer, which is what opened the file.)
        int writable = 0;
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (vfs && vfs->xAccess(vfs, path.c_str(), SQLITE_ACCESS_READWRITE, &writable) == SQLITE_OK && writable)
            return failWith(Status::Damaged, "its header asks for an unknown format version");
        readWhole(db, path, present, &result);
        return failWith(Status::ReadOnly, "the file is read-only");
    }

    // A new record uses small pages: a flush appends one page to the WAL, and
    // the checkpoint that copies the WAL back syncs four times less.
    if (!present) eachRow(db, "PRAGMA page_size=1024", nullptr, &error);
    // Turning a file to WAL writes its header. A file without the table holds
    // nothing a torn header could lose (the next launch would move it aside
    // and start afresh), so that write goes without a rollback journal: no
    // journal file made, synced and deleted at a first launch. SQLite writes
    // the header unjournaled when the switch to WAL starts from MEMORY.
    if (!present) eachRow(db, "PRAGMA journal_mode=MEMORY", nullptr, &error);
    std::string journal;
    rc = eachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { journal = text(s, 0); }, &error);
    // Where WAL cannot be had the journal must be a file again, or a crash
    // in the middle of a later commit would leave it half written.
    if (rc == SQLITE_OK && !present && !sameWord(journal, "wal"))
        rc = eachRow(db, "PRAGMA journal_mode=DELETE", [&](sqlite3_stmt* s) { journal = text(s, 0); }, &error);
    if (rc != SQLITE_OK && statusFor(rc) == Status::ReadOnly) {
        readWhole(db, path, present, &result);
        return failWith(Status::ReadOnly, error);
    }
    if (rc != SQLITE_OK) return failWith(statusFor(rc), error);
    // Without WAL (a file system that cannot share memory) a rollback journal
    // needs FULL to keep a committed write safe.
    const char* sync = sameWord(journal, "wal") ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    rc = eachRow(db, sync, nullptr, &error);
    if (rc == SQLITE_OK && !present)
        rc = eachRow(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER, value REAL)", nullptr,
                     &error);
    if (rc == SQLITE_OK) rc = eachRow(db, kWalSizeLimit, nullptr, &error);
    if (rc == SQLITE_OK) rc = loadRows(db, path, &result.values, &error);
    if (rc != SQLITE_OK) return failWith(statusFor(rc) == Status::ReadOnly ? Status::CannotOpen : statusFor(rc), error);

    const bool wal = sameWord(journal, "wal");
    if (wal && present) {
        // The first write into an empty WAL syncs its new header: done now,
        // while the game starts, by a write that changes nothing, rather than
        // in the middle of a frame at the first move. (A new record's table
        // was that first write.)
        int version = 0;
        if (eachRow(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); },
                    &error) == SQLITE_OK)
            eachRow(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, &error);
    }
    std::unique_ptr<SqliteStoreBackend> backend(
        new SqliteStoreBackend(path, db, exclusive || !wal, std::move(lock)));
    if (!backend->prepareStatements(&error)) {
        *oneConnectionMayHelp = mayHelp();
        backend.reset();
        result.status = Status::CannotOpen;
        result.reason = error;
        return result;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!backend->singleConnection_) {
        // The checkpoint moves to the backend's own thread; the hook only says when.
        sqlite3_wal_autocheckpoint(db, 0);
        sqlite3_wal_hook(db, &SqliteStoreBackend::onWalCommit, backend.get());
    }
    backend->loaded_ = std::move(result.values);
    result.values.clear();
    result.status = Status::Ok;
    result.backend = std::move(backend);
    return result;
}

bool SqliteStoreBackend::prepareStatements(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            *error = oneLine(sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

std::map<std::string, StoreValue> SqliteStoreBackend::load() { return std::move(loaded_); }

void SqliteStoreBackend::fail(const std::string& what) {
    const int code = sqlite3_errcode(db_) & 0xff;
    rollbackGroup();
    // A file that reads but cannot be written for its broken pages will never take a write.
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) throw StoreDamaged(path_ + ": " + what);
    throw std::runtime_error(path_ + ": " + what);
}

void SqliteStoreBackend::run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const std::string what = oneLine(sqlite3_errmsg(db_));
        sqlite3_reset(stmt);
        fail(what);
    }
    sqlite3_reset(stmt);
}

// The game's writes and the checkpointer's short write (the WAL's restart)
// take turns in the process, so that the game's connection never meets the
// checkpointer's lock in SQLite (it would give up on it within a frame, as on
// another program's) and waits instead for that write, which is the
// process's own.
void SqliteStoreBackend::enterGate() {
    if (gateHeld_) return;
    Shared& sh = *shared_;
    std::unique_lock<std::mutex> lock(sh.mutex);
    sh.wake.wait(lock, [&sh] { return !sh.checkpointerWriting; });
    sh.gameWriting = true;
    gateHeld_ = true;
}

void SqliteStoreBackend::leaveGate() {
    if (!gateHeld_ || inGroup_) return;
    Shared& sh = *shared_;
    {
        std::lock_guard<std::mutex> guard(sh.mutex);
        sh.gameWriting = false;
    }
    gateHeld_ = false;
    sh.wake.notify_all();
}

void SqliteStoreBackend::write(const std::vector<std::pair<std::string, StoreValue>>& changed) {
    if (changed.empty()) return;
    shared_->lastWriteNs.store(steadyNs(), std::memory_order_relaxed);
    enterGate();
    // A flush of several keys is all or nothing even outside a group; a single
    // key is its own transaction already.
    const bool ownTransaction = !inGroup_ && changed.size() > 1;
    if (ownTransaction) {
        run(begin_);
        inGroup_ = true;
    }
    for (const auto& [key, v] : changed) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
        if (std::isnan(v.value))
            sqlite3_bind_null(upsert_, 3);
        else
            sqlite3_bind_double(upsert_, 3, v.value);
        run(upsert_);
    }
    if (ownTransaction) commitGroup();
    leaveGate();
}

void SqliteStoreBackend::beginGroup() {
    if (inGroup_) return;
    enterGate();
    run(begin_);
    inGroup_ = true;
}

void SqliteStoreBackend::commitGroup() {
    if (!inGroup_) return;
    run(commit_);
    inGroup_ = false;
    leaveGate();
}

void SqliteStoreBackend::rollbackGroup() {
    inGroup_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    leaveGate();
}

}  // namespace eng

namespace eng {

int SqliteStoreBackend::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* b = static_cast<SqliteStoreBackend*>(self);
    Shared& sh = *b->shared_;
    const int64_t now = steadyNs();
    sh.lastWriteNs.store(now, std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(sh.mutex);
    if (sh.closing) return SQLITE_OK;
    bool news = false;
    if (!sh.syncDue) {
        sh.syncDue = true;
        sh.syncAskedNs = now;
        news = true;
    }
    if (frames >= kCheckpointFrames && !sh.due) {
        sh.due = true;
        news = true;
    }
    if (frames >= kUrgentCheckpointFrames && !sh.urgent) {
        sh.urgent = true;
        news = true;
    }
    if (!news) return SQLITE_OK;
    if (!b->startWorker()) {
        // No thread to be had now: a later commit asks again.
        sh.syncDue = false;
        sh.due = false;
        return SQLITE_OK;
    }
    sh.wake.notify_one();
    return SQLITE_OK;
}

bool SqliteStoreBackend::startWorker() {
    if (checkpointer_) return true;
    // The work holds the shared part, which it may outlive the store with.
    checkpointer_ = WorkerPool::start([self = this, shared = shared_] { checkpointerMain(self, shared); });
    return checkpointer_ != nullptr;
}

bool SqliteStoreBackend::waitForQuiet(Shared& sh, int64_t giveUpNs) {
    std::unique_lock<std::mutex> lock(sh.mutex);
    for (;;) {
        if (sh.closing) return false;
        const int64_t now = steadyNs();
        const int64_t quietNs = now - sh.lastWriteNs.load(std::memory_order_relaxed);
        if (quietNs >= std::chrono::nanoseconds(kQuietPause).count() || now >= giveUpNs || sh.urgent) return true;
        sh.wake.wait_for(lock, std::chrono::milliseconds(5));
    }
}

bool SqliteStoreBackend::openOwnConnection(sqlite3** own) {
    if (*own) return true;
    std::string error;
    if (sqlite3_open_v2(path_.c_str(), own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(*own);
        *own = nullptr;
        return false;  // tried again at the next due round
    }
    sqlite3_extended_result_codes(*own, 1);
    distrustSchema(*own);
    sqlite3_busy_handler(*own, shortBusyWait, nullptr);
    eachRow(*own, kWalSizeLimit, nullptr, &error);
    // The WAL restart this connection writes after a whole checkpoint holds
    // the game's writes off until it commits. With SQLite's default (FULL) the
    // commit syncs the WAL besides its new header; as for the game's own
    // commits, syncWal does that, so the game waits for one sync, not two.
    eachRow(*own, "PRAGMA synchronous=NORMAL", nullptr, &error);
    // Until it has read the file the connection does not know the WAL: its
    // checkpoints do nothing and it has no WAL file to sync.
    if (eachRow(*own, "SELECT count(*) FROM sqlite_master", nullptr, &error) != SQLITE_OK) {
        sqlite3_close(*own);
        *own = nullptr;
        return false;
    }
    return true;
}

// The game's connection commits with synchronous=NORMAL, so its commits wait
// for no disk; this makes them durable from here, through SQLite's own file
// of the WAL (the same file, so the same pages), off the game's thread.
void SqliteStoreBackend::syncWal(sqlite3* own) {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK || !wal ||
        !wal->pMethods)
        return;
    if (wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) != SQLITE_OK) return;
    if (!folderSynced_) {
        // A new record's files are only safe once their names are.
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(path_).has_parent_path() ? fs::path(path_).parent_path() : fs::path(".");
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fsync(fd) == 0) folderSynced_ = true;
            ::close(fd);
        }
    }
    syncs_.fetch_add(1);
}

// Between rounds the checkpointer touches only the shared part: the store
// may be gone when it wakes, or even when it starts (see stopCheckpointer).
void SqliteStoreBackend::checkpointerMain(SqliteStoreBackend* self, const std::shared_ptr<Shared>& shared) {
    Shared& sh = *shared;
    sqlite3* own = nullptr;
    for (;;) {
        bool sync = false;
        int64_t giveUp = 0;
        {
            std::unique_lock<std::mutex> lock(sh.mutex);
            sh.wake.wait(lock, [&sh] { return sh.due || sh.syncDue || sh.closing; });
            if (sh.closing) break;
            sync = sh.syncDue;
            // A sync is never put off past kSyncDelayMs after the commit that
            // asked for it; a checkpoint waits up to kLongestDelay for a pause.
            giveUp = sync ? sh.syncAskedNs + std::chrono::nanoseconds(std::chrono::milliseconds(kSyncDelayMs)).count()
                          : steadyNs() + std::chrono::nanoseconds(kLongestDelay).count();
        }
        // A WAL that grew this far because the writes never pause is cut
        // back at once, pause or not.
        bool urgent = false;
        {
            std::lock_guard<std::mutex> guard(sh.mutex);
            urgent = sh.urgent;
        }
        if (!urgent && !waitForQuiet(sh, giveUp)) break;
        bool checkpoint = false;
        {
            // A commit from now on asks again.
            std::lock_guard<std::mutex> guard(sh.mutex);
            if (sh.closing) break;
            checkpoint = sh.due || sh.urgent;
            sh.due = false;
            sh.urgent = false;
            sh.syncDue = false;
            sh.attached = true;
        }
        self->checkpointRound(&own, sync, checkpoint, urgent);
        {
            std::lock_guard<std::mutex> guard(sh.mutex);
            sh.attached = own != nullptr;
        }
    }
    sqlite3_close(own);
}

void SqliteStoreBackend::checkpointRound(sqlite3** ownConnection, bool sync, bool checkpoint, bool urgent) {
    // Without a connection of its own nothing can be done this round.
    if (!openOwnConnection(ownConnection)) return;
    sqlite3* own = *ownConnection;
    std::string error;
    if (sync && !checkpoint) {
        syncWal(own);
        return;
    }
    int inWal = 0, copied = 0;
    // PASSIVE: the writer is never held up; what it adds meanwhile waits
    // for the next round. The checkpoint syncs the WAL before it copies.
    int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &inWal, &copied);
    if (rc != SQLITE_OK || copied < inWal) syncWal(own);
    closeGate();
    if (urgent && rc == SQLITE_OK) {
        // Writes that never pause leave no moment at which all of the WAL
        // is in the file: what they added during the copy is copied now,
        // with them held off, so that the WAL can start afresh.
        rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &inWal, &copied);
        if (rc != SQLITE_OK || copied < inWal) syncWal(own);
    }
    if (rc == SQLITE_OK && inWal > 0 && copied == inWal) {
        // All of the WAL is in the file: a write now starts the WAL afresh,
        // and that first write syncs the WAL's new header. Done here, by a
        // write that changes nothing (the header's user version written
        // back as it is), the sync stays off the game's thread. If the
        // game wrote since the copy, it restarts the WAL itself.
        int version = 0;
        if (eachRow(own, "BEGIN IMMEDIATE", nullptr, &error) == SQLITE_OK) {
            const int got = eachRow(own, "PRAGMA user_version",
                                    [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); }, &error);
            const std::string same = "PRAGMA user_version=" + std::to_string(version);
            if (got == SQLITE_OK && eachRow(own, same.c_str(), nullptr, &error) == SQLITE_OK)
                eachRow(own, "COMMIT", nullptr, &error);
            if (!sqlite3_get_autocommit(own)) eachRow(own, "ROLLBACK", nullptr, &error);
        }
    }
    openGate();
    if (rc == SQLITE_OK && inWal >= 0) checkpoints_.fetch_add(1);
}

// The WAL's restart, or the checkpoint that makes one possible while the game
// never pauses, with the game's writes held off: the process's own short
// write, which the game waits for at the gate.
void SqliteStoreBackend::closeGate() {
    Shared& sh = *shared_;
    std::unique_lock<std::mutex> lock(sh.mutex);
    sh.wake.wait(lock, [&sh] { return !sh.gameWriting || sh.closing; });
    sh.checkpointerWriting = true;
}

void SqliteStoreBackend::openGate() {
    Shared& sh = *shared_;
    {
        std::lock_guard<std::mutex> guard(sh.mutex);
        sh.checkpointerWriting = false;
    }
    sh.wake.notify_all();
}

// A checkpointer that only waits (no round under way, no connection of its
// own) is left to wake and end by itself: the store's close need not wait for
// a thread to be scheduled. One at work, or holding a connection to the file,
// is waited for, so that nothing touches the file once the store is closed.
void SqliteStoreBackend::stopCheckpointer() {
    Shared& sh = *shared_;
    bool attached = false;
    {
        std::lock_guard<std::mutex> guard(sh.mutex);
        sh.closing = true;
        attached = sh.attached;
    }
    sh.wake.notify_all();
    if (checkpointer_ && attached) checkpointer_->wait();
}

}  // namespace eng
