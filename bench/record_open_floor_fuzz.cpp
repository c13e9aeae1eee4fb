// The floor beside the store fuzzer's rate: what the least look at a record
// file costs under the same fuzzer and sanitizers. Each input is written to a
// file, opened by SQLite, checked whole and closed: one connection, where
// the store fuzzer opens two to four (the store under a disk's trouble, its
// reopening, and the sound disk's look before and after) and writes.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string& file() {
    static std::string f;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the store fuzzer sets SQLite up: every allocation seen by the sanitizer.
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/mergefall-floor-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    file() = folder + "/record.sqlite";
    static std::string kept = folder;
    std::atexit([] {
        ::unlink(file().c_str());
        ::rmdir(kept.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::open(file().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
