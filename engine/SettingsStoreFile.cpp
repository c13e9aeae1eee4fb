// The store's file side: where the record lives, and what becomes of a file
// that cannot be used. Kept apart from the store itself so that a build
// without files (the browser) leaves it out together with the SQLite backend.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/DamagedFileMover.h"
#include "engine/MemoryStoreBackend.h"
#include "engine/ReopeningStoreBackend.h"
#include "engine/SettingsStore.h"
#include "engine/UserFolders.h"
#include "engine/SqliteStoreBackend.h"

namespace eng {

namespace {

void sayLine(const std::string& line) {
    std::fprintf(stderr, "settings store: %s\n", line.c_str());
    std::fflush(stderr);
}

bool existsAsAnything(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// The record kept in memory for the run, its file out of reach: every write
// is refused with `why`, so that the changes stay unsaved for all to see.
std::unique_ptr<SettingsStore> memoryStore(const std::string& why) {
    return std::make_unique<SettingsStore>(std::make_unique<MemoryStoreBackend>(
        std::map<std::string, StoreValue>{}, why));
}

// A file can pass the checks of the open and still show broken pages when
// first written to: it goes aside like one found damaged at the open, and a
// fresh file takes the record the game holds.
std::unique_ptr<SettingsStore> watchedStore(const std::string& path, std::unique_ptr<SqliteStoreBackend> backend) {
    auto store = std::make_unique<SettingsStore>(std::move(backend));
    store->onDamaged([path](const std::string& why) -> std::unique_ptr<StoreBackend> {
        std::string moveError;
        const std::string aside = moveDamagedAside(path, std::time(nullptr), &moveError);
        if (aside.empty()) {
            sayLine(path + " is damaged (" + why + ") and could not be moved aside (" + moveError +
                    "); keeping the record in memory for this run");
            return std::make_unique<MemoryStoreBackend>(std::map<std::string, StoreValue>{},
                                                        path + " is damaged and could not be moved aside");
        }
        SqliteStoreBackend::OpenResult fresh = SqliteStoreBackend::open(path);
        if (fresh.status != SqliteStoreBackend::OpenStatus::Ok) {
            sayLine(path + " is damaged (" + why + "); moved it to " + aside + ", but a new file cannot be made there (" +
                    fresh.reason + "); keeping the record in memory for this run");
            return std::make_unique<MemoryStoreBackend>(std::map<std::string, StoreValue>{},
                                                        "a new " + path + " cannot be made (" + fresh.reason + ")");
        }
        sayLine(path + " is damaged (" + why + "); moved it to " + aside + " and saved the record in a new file");
        return std::move(fresh.backend);
    });
    return store;
}

// An open for writing that leaves nothing behind when it fails: looking into
// a WAL-mode file makes its companions, and those of a failed look are not
// the user's.
SqliteStoreBackend::OpenResult openForWriting(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hadWal = existsAsAnything(path + "-wal");
    const bool hadShm = existsAsAnything(path + "-shm");
    SqliteStoreBackend::OpenResult opened = SqliteStoreBackend::open(path);
    if (opened.status != SqliteStoreBackend::OpenStatus::Ok) {
        if (!hadWal) fs::remove(path + "-wal", ec);
        if (!hadShm) fs::remove(path + "-shm", ec);
    }
    return opened;
}

std::unique_ptr<SettingsStore> movedAside(const std::string& path, const std::string& problem, bool hadCompanions) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    const bool somethingToMove = fs::is_regular_file(status) || fs::is_symlink(status) || hadCompanions;
    if (!somethingToMove) {
        // No folder for it, or the name is taken by a folder: nothing of ours to move.
        sayLine(path + problem + "; keeping the record in memory for this run");
        return memoryStore(path + problem);
    }
    std::string moveError;
    const std::string aside = moveDamagedAside(path, std::time(nullptr), &moveError);
    if (aside.empty()) {
        sayLine(path + problem + " and could not be moved aside (" + moveError +
                "); keeping the record in memory for this run");
        return memoryStore(path + problem + " and could not be moved aside");
    }
    SqliteStoreBackend::OpenResult fresh = openForWriting(path);
    if (fresh.status != SqliteStoreBackend::OpenStatus::Ok) {
        sayLine(path + problem + "; moved it to " + aside + ", but a new file cannot be made there (" + fresh.reason +
                "); keeping the record in memory for this run");
        return memoryStore("a new " + path + " cannot be made (" + fresh.reason + ")");
    }
    sayLine(path + problem + "; moved it to " + aside + " and started an empty record");
    return watchedStore(path, std::move(fresh.backend));
}

// A file another program holds (its lock, a second copy of the game, a
// transaction of its own) after the wait at the launch: played from as it can
// be read, never moved aside or written over. The changes wait in memory and
// go to the file, on top of what it holds then, once it is free.
std::unique_ptr<SettingsStore> heldStore(const std::string& path, const std::string& why, int retryEveryMs) {
    SqliteStoreBackend::Peek read = SqliteStoreBackend::peek(path);
    const std::string held = path + " is in use by another program (" + why + ")";
    if (read.status == SqliteStoreBackend::OpenStatus::Ok) {
        sayLine(held + "; playing from its record, read-only: changes are kept in memory and saved once it is free");
    } else {
        read.values.clear();
        sayLine(held + " and cannot be read (" + read.reason +
                "); playing from an empty record in memory: the file is left as it is, and changes are saved into "
                "it once it is free");
    }
    auto backend = std::make_unique<ReopeningStoreBackend>(path, std::move(read.values), why,
                                                           std::chrono::milliseconds(retryEveryMs), openForWriting,
                                                           ReopeningStoreBackend::Owed::Changes);
    return std::make_unique<SettingsStore>(std::move(backend));
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const std::string& path, int retryEveryMs) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    // Only a regular file is a record: SQLite would open a device (and make
    // its journal beside it) or fail on a folder in ways that look like damage.
    const fs::file_status target = fs::status(file, ec);
    if (fs::exists(target) && !fs::is_regular_file(target)) {
        const std::string problem = path + " is not a regular file" +
                                    (fs::is_directory(target) ? " but a folder" : " (a device, pipe or socket)");
        sayLine(problem + "; keeping the record in memory for this run, progress will not be saved");
        return memoryStore(problem);
    }

    const bool hadCompanions = existsAsAnything(path + "-wal") || existsAsAnything(path + "-shm");
    SqliteStoreBackend::OpenResult first = openForWriting(path);
    using Status = SqliteStoreBackend::OpenStatus;
    // Another program's hold is often a moment's (a backup, a look with a
    // tool): the launch waits a little for it before playing without the file.
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLaunchWaitMs);
    while (first.status == Status::Busy && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        first = openForWriting(path);
    }
    switch (first.status) {
    case Status::Ok:
        return watchedStore(path, std::move(first.backend));
    case Status::Busy:
        return heldStore(path, first.reason, retryEveryMs);
    case Status::Damaged:
        return movedAside(path, " is damaged (" + first.reason + ")", hadCompanions);
    case Status::ReadOnly:
    case Status::CannotOpen:
        break;
    }

    // Only what SQLite itself finds broken is damage. A file that cannot be
    // written for now (read-only, no inode for its WAL, no space) is played
    // from as it is, and written again once it can be. A read-only file that
    // passed the checks was read whole by the open already.
    SqliteStoreBackend::Peek read;
    if (first.status == Status::ReadOnly && first.valuesWhole) {
        read.status = Status::Ok;
        read.values = std::move(first.values);
    } else {
        read = SqliteStoreBackend::peek(path);
    }
    if (read.status == Status::Damaged) return movedAside(path, " is damaged (" + read.reason + ")", hadCompanions);
    const std::string problem = " cannot be written (" + first.reason + ")";
    if (read.status != Status::Ok) {
        // Not even readable: writing the game's record over it later could
        // throw away a record that was only out of reach for a moment.
        sayLine(path + problem + " and cannot be read (" + read.reason +
                "); playing from an empty record in memory, progress will not be saved this run");
        return memoryStore(path + problem);
    }
    sayLine(path + problem + "; playing from its record in memory, progress will not be saved until it can be written");
    auto backend = std::make_unique<ReopeningStoreBackend>(path, std::move(read.values), first.reason,
                                                           std::chrono::milliseconds(retryEveryMs), openForWriting);
    return std::make_unique<SettingsStore>(std::move(backend));
}

std::string SettingsStore::defaultPath() {
    namespace fs = std::filesystem;
    const fs::path folder = user_folders::base("XDG_DATA_HOME", ".local/share") / "mergefall";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / "record.sqlite").string();
}

}  // namespace eng
