// Record files damaged in any way. Opening one never crashes or throws and
// always gives a store that works: the values the file could give, or an
// empty record with the damaged file moved aside. A write flushed after the
// open is there when the file is opened again. The input is the file; a part
// after a line "--wal--" is its write-ahead log.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path& folder() {
    static fs::path f;
    return f;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/mergefall-store-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    folder() = name;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec)) fs::remove_all(e.path(), ec);
    const fs::path file = folder() / "record.sqlite";

    static const std::string marker = "\n--wal--\n";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find(marker);
    writeFile(file, data, split == std::string::npos ? size : split);
    if (split != std::string::npos)
        writeFile(file.string() + "-wal", data + split + marker.size(), size - split - marker.size());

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
    auto again = eng::SettingsStore::openFile(file.string());
    if (again->getIntegerForKey("globleHammer") != 7) std::abort();
    return 0;
}
