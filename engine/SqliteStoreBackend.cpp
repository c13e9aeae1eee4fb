#include "engine/SqliteStoreBackend.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <strings.h>

namespace eng {

namespace {

using Status = SqliteStoreBackend::OpenStatus;

// SQLite's messages can span lines (and quick_check's many); ours are one
// short line each.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    constexpr size_t kLongest = 160;
    if (s.size() > kLongest) s = s.substr(0, kLongest) + "...";
    return s;
}

Status statusFor(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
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
        return others.empty() ? "" : "no table kv, but: " + others;
    }
    const bool right = columns.size() == 3 && sameWord(columns[0].name, "key") && sameWord(columns[0].type, "TEXT") &&
                       columns[0].pk == 1 && sameWord(columns[1].name, "type") &&
                       sameWord(columns[1].type, "INTEGER") && columns[1].pk == 0 &&
                       sameWord(columns[2].name, "value") && sameWord(columns[2].type, "REAL") && columns[2].pk == 0;
    if (right) return "";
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

}  // namespace

SqliteStoreBackend::SqliteStoreBackend(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqliteStoreBackend::~SqliteStoreBackend() {
    rollbackGroup();
    for (sqlite3_stmt* s : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close(db_);
}

SqliteStoreBackend::OpenResult SqliteStoreBackend::open(const std::string& path) {
    OpenResult result;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto failWith = [&](Status status, const std::string& reason) {
        sqlite3_close(db);
        result.status = status;
        result.reason = reason;
        return std::move(result);
    };
    if (rc != SQLITE_OK) return failWith(Status::CannotOpen, oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed its checks nothing may be written into it, not
    // even the checkpoint SQLite would do on close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 250);
    // One game owns its record: holding the file lock for the whole run keeps
    // the WAL index in our own memory and saves the lock calls of every
    // transaction, which are most of a flush's cost. A second program gets
    // "busy" and runs without the file instead of mixing two games' records.
    std::string error;
    rc = eachRow(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, &error);
    if (rc != SQLITE_OK) return failWith(statusFor(rc), error);

    std::vector<std::string> verdict;
    rc = eachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) { verdict.push_back(text(s, 0)); }, &error);
    if (rc != SQLITE_OK) return failWith(statusFor(rc), error);
    if (verdict.size() != 1 || verdict[0] != "ok")
        return failWith(Status::Damaged, "quick_check: " + oneLine(verdict.empty() ? "no answer" : verdict[0]));

    bool present = false;
    const std::string shape = checkShape(db, &present, &rc);
    if (rc != SQLITE_OK) return failWith(statusFor(rc), shape);
    if (!shape.empty()) return failWith(Status::Damaged, shape);

    if (sqlite3_db_readonly(db, "main") == 1) {
        if (present) loadRows(db, path, &result.values, &error);
        return failWith(Status::ReadOnly, "the file is read-only");
    }

    // A new record uses small pages: a flush appends one page to the WAL, and
    // the checkpoint that copies the WAL back syncs four times less.
    if (!present) eachRow(db, "PRAGMA page_size=1024", nullptr, &error);
    std::string journal;
    rc = eachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { journal = text(s, 0); }, &error);
    if (rc != SQLITE_OK && statusFor(rc) == Status::ReadOnly) {
        if (present) loadRows(db, path, &result.values, &error);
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
    if (rc == SQLITE_OK) rc = loadRows(db, path, &result.values, &error);
    if (rc != SQLITE_OK) return failWith(statusFor(rc) == Status::ReadOnly ? Status::CannotOpen : statusFor(rc), error);

    std::unique_ptr<SqliteStoreBackend> backend(new SqliteStoreBackend(path, db));
    if (!backend->prepareStatements(&error)) {
        backend.reset();
        result.status = Status::CannotOpen;
        result.reason = error;
        return result;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
    rollbackGroup();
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

void SqliteStoreBackend::write(const std::vector<std::pair<std::string, StoreValue>>& changed) {
    if (changed.empty()) return;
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
}

void SqliteStoreBackend::beginGroup() {
    if (inGroup_) return;
    run(begin_);
    inGroup_ = true;
}

void SqliteStoreBackend::commitGroup() {
    if (!inGroup_) return;
    run(commit_);
    inGroup_ = false;
}

void SqliteStoreBackend::rollbackGroup() {
    inGroup_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
}

}  // namespace eng
