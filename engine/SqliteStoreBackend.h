#pragma once
// Keeps the settings store in an SQLite file, one row per key in the table
// kv(key TEXT PRIMARY KEY, type INTEGER, value REAL). The connection and its
// statements stay open for the life of the backend, and it holds the file's
// lock for as long (a second program opening the file is told "busy"). The
// journal is a WAL with synchronous=NORMAL: a committed write is in the
// operating system's hands at once (it survives the process being killed), and
// a power cut can lose the last writes but never leaves a broken file.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"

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
        Busy,        // another program holds it locked
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::CannotOpen;
        std::string reason;  // one line: what was wrong
        std::unique_ptr<SqliteStoreBackend> backend;
        std::map<std::string, StoreValue> values;
    };
    // Opens (creating if missing) and checks the file. The file is not changed
    // unless it passes the checks.
    static OpenResult open(const std::string& path);

    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    std::map<std::string, StoreValue> load() override;
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override;
    void beginGroup() override;
    void commitGroup() override;
    void rollbackGroup() override;

    const std::string& path() const { return path_; }

private:
    SqliteStoreBackend(std::string path, sqlite3* db);
    bool prepareStatements(std::string* error);
    void run(sqlite3_stmt* stmt);  // throws on failure
    [[noreturn]] void fail(const std::string& what);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inGroup_ = false;
    std::map<std::string, StoreValue> loaded_;
};

}  // namespace eng
