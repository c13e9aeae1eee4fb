/*
 * Peeks at the record file and compares it with the settings store's entries, returning at the
 * first difference. An unreadable file is reported first, then a key in memory that the file lacks
 * or holds with another type or value, and last a key found only in the file.
 */
#include "tests/soak/RecordFileCheck.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace soak {

namespace {

bool same(const eng::StoreValue& a, const eng::StoreValue& b) {
    // NaN never equals itself, so without the second test a NaN held on both sides would count as
    // a difference.
    return a.type == b.type && (a.value == b.value || (std::isnan(a.value) && std::isnan(b.value)));
}

}  // namespace

std::string checkRecordFile(const std::string& path) {
    const eng::SqliteStoreBackend::Peek file = eng::SqliteStoreBackend::peek(path);
    if (file.status != eng::SqliteStoreBackend::OpenStatus::Ok)
        return "the record file cannot be read back: " + file.reason;
    const auto& memory = eng::SettingsStore::get()->entries();
    for (const auto& [key, v] : memory) {
        const auto it = file.values.find(key);
        if (it == file.values.end()) return "record key " + key + " is in memory but not in the file";
        if (!same(it->second, v))
            return eng::format("record key %s is %.9g in memory but %.9g in the file", key.c_str(), v.value,
                               it->second.value);
    }
    for (const auto& [key, v] : file.values)
        if (!memory.count(key)) return "record key " + key + " is in the file but not in memory";
    return {};
}

}  // namespace soak
