#pragma once
// An SQLite file layer over the system's own that can fail the way a troubled
// disk does, and that remembers every file as it was at its last sync, so a
// test can cut the power: what was never synced is gone.
//
// While a FaultyVfs lives it is SQLite's default, for every connection the
// store opens (its background thread's too). Faults:
//   ReadOnly  the record file opens only for reading (a file of mode 0444 to
//             an ordinary user);
//   NoInodes  no new file can be made (a file system without free inodes),
//             the WAL's shared memory included;
//   DiskFull  no file may grow (a full disk).
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class FaultyVfs {
public:
    enum class Fault { None, ReadOnly, NoInodes, DiskFull };

    // What a power cut needs: every file's bytes as of its last sync, read
    // whole at each sync. A user that never cuts the power (a fuzzer trying
    // a thousand files a second) is spared the copies.
    enum class PowerCuts { Possible, Never };
    explicit FaultyVfs(PowerCuts powerCuts = PowerCuts::Possible)
        : keepsSyncedBytes_(powerCuts == PowerCuts::Possible) {
        std::lock_guard<std::mutex> guard(lock());
        if (current()) throw std::logic_error("one FaultyVfs at a time");
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "mergefall-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyVfs::open;
        vfs_.xDelete = &FaultyVfs::remove;
        vfs_.xAccess = &FaultyVfs::access;
        vfs_.pNext = nullptr;
        current() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        std::lock_guard<std::mutex> guard(lock());
        current() = nullptr;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    void set(Fault f) {
        std::lock_guard<std::mutex> guard(lock());
        fault_ = f;
    }
    // Every sync takes this long, as on a slow disk.
    void setSyncDelay(std::chrono::milliseconds delay) {
        std::lock_guard<std::mutex> guard(lock());
        syncDelay_ = delay;
    }

    // Syncs of files whose name ends in suffix ("-wal", or ".sqlite"), and
    // how many of them ran on the given thread.
    int syncs(const std::string& suffix) const {
        std::lock_guard<std::mutex> guard(lock());
        int n = 0;
        for (const auto& s : syncLog_)
            if (endsWith(s.path, suffix)) ++n;
        return n;
    }
    int syncsOnThread(std::thread::id thread) const {
        std::lock_guard<std::mutex> guard(lock());
        int n = 0;
        for (const auto& s : syncLog_)
            if (s.thread == thread) ++n;
        return n;
    }
    // Bytes of path as of its last sync (false: never synced).
    bool synced(const std::string& path, std::string* bytes) const {
        std::lock_guard<std::mutex> guard(lock());
        const auto it = durable_.find(path);
        if (it == durable_.end()) return false;
        *bytes = it->second;
        return true;
    }
    // The record file and its WAL after a power cut now, written to target
    // (and target + "-wal"): each as of its last sync (or as it was when this
    // layer first saw it), missing if it was made and never synced. The
    // shared memory does not outlive a power cut.
    void powerCut(const std::string& path, const std::string& target) const {
        for (const char* suffix : {"", "-wal"}) {
            std::string bytes;
            if (!synced(path + suffix, &bytes)) continue;
            std::ofstream(target + suffix, std::ios::binary | std::ios::trunc) << bytes;
        }
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* path;
        int flags;
    };
    struct Sync {
        std::string path;
        std::thread::id thread;
    };

    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static FaultyVfs*& current() {
        static FaultyVfs* vfs = nullptr;
        return vfs;
    }
    static bool endsWith(const std::string& s, const std::string& suffix) {
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    static bool exists(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0;
    }
    static long long sizeOf(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }
    std::chrono::milliseconds syncDelay() const {
        std::lock_guard<std::mutex> guard(lock());
        return syncDelay_;
    }
    Fault fault() const {
        std::lock_guard<std::mutex> guard(lock());
        return fault_;
    }
    static FaultyVfs* of(sqlite3_file* f) {
        (void)f;
        return current();
    }
    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    // A refusal as the system's own: the call fails with ENOSPC, which is
    // what SQLite then reports as the system error.
    static int noSpace(int rc) {
        errno = ENOSPC;
        return rc;
    }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        File* f = file(out);
        std::memset(f, 0, sizeof(File));
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(out) + sizeof(File));
        const std::string path = name ? name : "";
        const Fault fault = self->fault();
        if (fault == Fault::NoInodes && (flags & SQLITE_OPEN_CREATE) && !path.empty() && !exists(path))
            return noSpace(SQLITE_CANTOPEN);
        if (fault == Fault::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
            flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            flags |= SQLITE_OPEN_READONLY;
        }
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        f->path = new std::string(path);
        f->flags = flags;
        // What a file held before this layer saw it is on the disk already.
        if (!path.empty() && self->keepsSyncedBytes_) self->rememberFirstSight(f->real, path);
        static const sqlite3_io_methods methods = makeMethods();
        out->pMethods = &methods;
        return SQLITE_OK;
    }
    // A read-only record is one its owner may not write.
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        const int rc = self->real_->xAccess(self->real_, name, flags, out);
        const std::string path = name ? name : "";
        if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && self->fault() == Fault::ReadOnly &&
            !endsWith(path, "-wal") && !endsWith(path, "-shm") && !endsWith(path, "-journal"))
            *out = 0;
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        return self->real_->xDelete(self->real_, name, syncDir);
    }

    static sqlite3_io_methods makeMethods() {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            const int rc = real(f)->pMethods->xClose(real(f));
            delete file(f)->path;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), buf, n, at);
        };
        m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            if (of(f)->fault() == Fault::DiskFull) {
                sqlite3_int64 size = 0;
                real(f)->pMethods->xFileSize(real(f), &size);
                if (at + n > size) return noSpace(SQLITE_FULL);
            }
            return real(f)->pMethods->xWrite(real(f), buf, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            // A slow disk: what the sync takes to the disk is the file as it
            // was when the sync began; writes made meanwhile wait for the next.
            const auto delay = of(f)->syncDelay();
            std::string before;
            const bool slow = delay.count() > 0;
            const bool copied = slow && of(f)->keepsSyncedBytes_ && contents(real(f), &before);
            if (slow) std::this_thread::sleep_for(delay);
            const int rc = real(f)->pMethods->xSync(real(f), flags);
            if (rc == SQLITE_OK) {
                if (copied)
                    of(f)->remember(f, std::move(before));
                else
                    of(f)->remember(f);
            }
            return rc;
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        m.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            const std::string shm = *file(f)->path + "-shm";
            const Fault fault = of(f)->fault();
            if (fault == Fault::NoInodes && !exists(shm)) return noSpace(SQLITE_CANTOPEN);
            if (fault == Fault::DiskFull && extend && sizeOf(shm) < static_cast<long long>(region + 1) * size)
                return noSpace(SQLITE_IOERR_SHMSIZE);
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
        return m;
    }

    static bool contents(sqlite3_file* real, std::string* bytes) {
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return false;
        bytes->assign(static_cast<size_t>(size), '\0');
        return size == 0 || real->pMethods->xRead(real, bytes->data(), static_cast<int>(size), 0) == SQLITE_OK;
    }
    void rememberFirstSight(sqlite3_file* real, const std::string& path) {
        {
            std::lock_guard<std::mutex> guard(lock());
            if (durable_.count(path)) return;
        }
        std::string bytes;
        if (!contents(real, &bytes)) return;
        std::lock_guard<std::mutex> guard(lock());
        durable_.emplace(path, std::move(bytes));
    }
    // At a sync the file's bytes so far are on the disk.
    void remember(sqlite3_file* f) {
        std::string bytes;
        if (keepsSyncedBytes_ && !contents(real(f), &bytes)) return;
        remember(f, std::move(bytes));
    }
    void remember(sqlite3_file* f, std::string bytes) {
        std::lock_guard<std::mutex> guard(lock());
        if (keepsSyncedBytes_) durable_[*file(f)->path] = std::move(bytes);
        syncLog_.push_back({*file(f)->path, std::this_thread::get_id()});
    }

    const bool keepsSyncedBytes_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Fault fault_ = Fault::None;
    std::chrono::milliseconds syncDelay_{0};
    std::map<std::string, std::string> durable_;
    std::vector<Sync> syncLog_;
};
