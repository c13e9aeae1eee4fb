// The store's file side: where the record lives, and what becomes of a file
// that cannot be used. Kept apart from the store itself so that a build
// without files (the browser) leaves it out together with the SQLite backend.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/DamagedFileMover.h"
#include "engine/MemoryStoreBackend.h"
#include "engine/SettingsStore.h"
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

std::unique_ptr<SettingsStore> memoryStore(std::map<std::string, StoreValue> seed = {}) {
    return std::make_unique<SettingsStore>(std::make_unique<MemoryStoreBackend>(std::move(seed)));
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
            return std::make_unique<MemoryStoreBackend>();
        }
        SqliteStoreBackend::OpenResult fresh = SqliteStoreBackend::open(path);
        if (fresh.status != SqliteStoreBackend::OpenStatus::Ok) {
            sayLine(path + " is damaged (" + why + "); moved it to " + aside + ", but a new file cannot be made there (" +
                    fresh.reason + "); keeping the record in memory for this run");
            return std::make_unique<MemoryStoreBackend>();
        }
        sayLine(path + " is damaged (" + why + "); moved it to " + aside + " and saved the record in a new file");
        return std::move(fresh.backend);
    });
    return store;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    const bool hadWal = existsAsAnything(path + "-wal");
    const bool hadShm = existsAsAnything(path + "-shm");
    SqliteStoreBackend::OpenResult first = SqliteStoreBackend::open(path);
    using Status = SqliteStoreBackend::OpenStatus;
    switch (first.status) {
    case Status::Ok:
        return watchedStore(path, std::move(first.backend));
    case Status::ReadOnly:
        sayLine(path + " cannot be written (" + first.reason +
                "); using its values in memory, changes will not be saved");
        return memoryStore(std::move(first.values));
    case Status::Busy:
        sayLine(path + " is in use by another program (" + first.reason +
                "); keeping the record in memory, changes will not be saved");
        return memoryStore();
    case Status::Damaged:
    case Status::CannotOpen:
        break;
    }

    // Looking into a WAL-mode file makes its companions; those of our own
    // failed look are not the user's and go, so only what was there is moved.
    if (!hadWal) fs::remove(path + "-wal", ec);
    if (!hadShm) fs::remove(path + "-shm", ec);
    const std::string problem =
        (first.status == Status::Damaged ? " is damaged (" : " could not be opened (") + first.reason + ")";
    const fs::file_status status = fs::symlink_status(file, ec);
    const bool somethingToMove = fs::is_regular_file(status) || fs::is_symlink(status) || hadWal || hadShm;
    if (!somethingToMove) {
        // No folder for it, or the name is taken by a folder: nothing of ours to move.
        sayLine(path + problem + "; keeping the record in memory for this run");
        return memoryStore();
    }
    std::string moveError;
    const std::string aside = moveDamagedAside(path, std::time(nullptr), &moveError);
    if (aside.empty()) {
        sayLine(path + problem + " and could not be moved aside (" + moveError +
                "); keeping the record in memory for this run");
        return memoryStore();
    }
    SqliteStoreBackend::OpenResult fresh = SqliteStoreBackend::open(path);
    if (fresh.status != Status::Ok) {
        sayLine(path + problem + "; moved it to " + aside + ", but a new file cannot be made there (" + fresh.reason +
                "); keeping the record in memory for this run");
        return memoryStore();
    }
    sayLine(path + problem + "; moved it to " + aside + " and started an empty record");
    return watchedStore(path, std::move(fresh.backend));
}

std::string SettingsStore::defaultPath() {
    namespace fs = std::filesystem;
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; a relative one would move with the working folder.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = fs::path(home && home[0] ? home : ".") / ".local" / "share";
    }
    const fs::path folder = base / "mergefall";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / "record.sqlite").string();
}

}  // namespace eng
