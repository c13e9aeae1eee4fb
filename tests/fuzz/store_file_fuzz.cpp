// Record files damaged in any way. Opening one never crashes or throws and
// always gives a store that works: the values the file could give, or an
// empty record with the damaged file moved aside. A write flushed after the
// open is there when the file is opened again. The input is the file; a part
// after a line "--wal--" is its write-ahead log.
//
// An input is opened on one disk, picked by its length: a sound one, or one
// in trouble (read-only, no free inode, full; tests/FaultyVfs.h), where the
// fuzzer runs as root and a real read-only file would not be: nothing the
// file held is lost, whether it is played from as it is or found damaged and
// moved aside whole.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"
#include "tests/FaultyVfs.h"

namespace fs = std::filesystem;

namespace {

// The folder is the fuzzer's own: no other program has its files open.
constexpr auto kAlone = eng::SqliteStoreBackend::Others::None;

fs::path& folder() {
    static fs::path f;
    return f;
}

// Plain system calls: the streams' buffers would cost more than the write.
void writeFile(const fs::path& p, const char* data, size_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Each open's lookaside block (some 120 KB) is allocated, poisoned and
    // cleared under the sanitizer, at a cost far beyond the open itself.
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    // And the page cache takes its pages one by one, each an allocation the
    // sanitizer sees, instead of a block of twenty made at each open.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    // In memory where the machine has a RAM file system: what is fuzzed is
    // the reading of the bytes, not the disk's syncs, which would cost
    // milliseconds at each open and close of each input.
    std::error_code ec;
    const char* base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/mergefall-store-fuzz-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    folder() = name;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

namespace {

std::string readFile(const fs::path& p) {
    std::string bytes;
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[16384];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
}

// An input: the file, and the WAL after a line "--wal--" if there is one.
struct Input {
    std::string_view file, wal;
    bool hasWal = false;
};

Input split(const uint8_t* data, size_t size) {
    static constexpr std::string_view kMarker = "\n--wal--\n";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t at = bytes.find(kMarker);
    if (at == std::string_view::npos) return {bytes, {}, false};
    return {bytes.substr(0, at), bytes.substr(at + kMarker.size()), true};
}

// The input's file (and WAL) at `file`, in an emptied folder.
void lay(const fs::path& file, const Input& input) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec)) ::unlink(e.path().c_str());
    writeFile(file, input.file.data(), input.file.size());
    if (input.hasWal) writeFile(file.string() + "-wal", input.wal.data(), input.wal.size());
}

bool anythingSetAside() {
    for (const auto& e : fs::directory_iterator(folder()))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) return true;
    return false;
}

// The file opened on a disk in trouble: played from as it is, or found
// damaged and moved aside whole, and then only if a sound disk finds the same.
bool openAndWrite(const fs::path& file);

void inTrouble(const fs::path& file, const Input& input, FaultyVfs::Fault fault) {
    lay(file, input);
    // What a sound disk reads from these bytes, asked before the trouble: a
    // read-only look leaves the file and its WAL as they are.
    const eng::SqliteStoreBackend::Peek sound = eng::SqliteStoreBackend::peek(file.string(), kAlone);
    bool acknowledged = false;
    {
        FaultyVfs vfs(FaultyVfs::PowerCuts::Never);
        vfs.set(fault);
        auto store = eng::SettingsStore::openFile(file.string());
        for (const auto& [key, v] : store->entries()) (void)store->getIntegerForKey(key);
        store->setIntegerForKey("globleHammer", 7);
        (void)store->flush();
        // The trouble ends: the last tries before the game quits write the
        // file again (at once, as at a quit, not after the wait between tries).
        vfs.set(FaultyVfs::Fault::None);
        store->setIntegerForKey("globleHammer", 8);
        acknowledged = store->flushWithin(0);
    }
    bool setAside = false;
    for (const auto& e : fs::directory_iterator(folder())) {
        if (e.path().filename().string().find(".damaged-") == std::string::npos) continue;
        if (e.path().filename().string().find("-wal") != std::string::npos ||
            e.path().filename().string().find("-shm") != std::string::npos)
            continue;
        // Moved aside, then whole.
        if (readFile(e.path()) != input.file) std::abort();
        setAside = true;
    }
    if (setAside) {
        // And only what is damaged on a sound disk too: a disk in trouble is
        // no reason to throw a record away. The sound disk's look finds the
        // damage, or else a write into the file does.
        if (sound.status == eng::SqliteStoreBackend::OpenStatus::Damaged) return;
        lay(file, input);
        if (eng::SqliteStoreBackend::open(file.string()).status == eng::SqliteStoreBackend::OpenStatus::Damaged) return;
        lay(file, input);
        if (!openAndWrite(file)) std::abort();
        return;
    }
    // Played from as it is: every value the file held, as a sound disk reads
    // the same bytes, is still there, and the write the store said was saved
    // is too.
    if (sound.status != eng::SqliteStoreBackend::OpenStatus::Ok && !acknowledged) return;
    const eng::SqliteStoreBackend::Peek after = eng::SqliteStoreBackend::peek(file.string(), kAlone);
    if (after.status != eng::SqliteStoreBackend::OpenStatus::Ok) std::abort();
    if (acknowledged) {
        const auto it = after.values.find("globleHammer");
        if (it == after.values.end() || it->second.value != 8) std::abort();
    }
    for (const auto& [key, v] : sound.values) {
        if (key == "globleHammer") continue;
        const auto it = after.values.find(key);
        if (it == after.values.end()) std::abort();
        if (it->second.type != v.type) std::abort();
        if (!(it->second.value == v.value || (v.value != v.value && it->second.value != it->second.value)))
            std::abort();
    }
}

// Returns whether the file was found damaged and set aside.
bool openAndWrite(const fs::path& file) {
    {
        auto store = eng::SettingsStore::openFile(file.string());
        for (const auto& [key, v] : store->entries()) {
            (void)store->getBoolForKey(key);
            (void)store->getIntegerForKey(key);
            (void)store->getFloatForKey(key);
        }
        store->setIntegerForKey("globleHammer", 7);
        store->flush();
    }
    // The write is in the file, as a read-only look sees it (the look costs
    // a fraction of an open).
    const eng::SqliteStoreBackend::Peek again = eng::SqliteStoreBackend::peek(file.string(), kAlone);
    const auto it = again.values.find("globleHammer");
    if (again.status != eng::SqliteStoreBackend::OpenStatus::Ok || it == again.values.end() || it->second.value != 7)
        std::abort();
    return anythingSetAside();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder() / "record.sqlite";
    // One disk per input, picked by its length, so that an input costs two
    // or three opens and not eight: the fuzzer tries the same file on every
    // disk through inputs one byte apart.
    static const FaultyVfs::Fault kDisks[] = {FaultyVfs::Fault::None, FaultyVfs::Fault::ReadOnly,
                                              FaultyVfs::Fault::NoInodes, FaultyVfs::Fault::DiskFull};
    const FaultyVfs::Fault disk = kDisks[size % 4];
    const Input input = split(data, size);
    if (disk == FaultyVfs::Fault::None) {
        lay(file, input);
        openAndWrite(file);
    } else {
        inTrouble(file, input, disk);
    }
    return 0;
}
