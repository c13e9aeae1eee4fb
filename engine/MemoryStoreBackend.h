#pragma once
// A store backend that keeps nothing: the record lives as long as the process.
// It can start from a copy of values read elsewhere (a file that could be read
// but not written).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"

namespace eng {

class MemoryStoreBackend final : public StoreBackend {
public:
    explicit MemoryStoreBackend(std::map<std::string, StoreValue> seed = {}) : seed_(std::move(seed)) {}
    std::map<std::string, StoreValue> load() override { return std::move(seed_); }
    void write(const std::vector<std::pair<std::string, StoreValue>>&) override {}
    void beginGroup() override {}
    void commitGroup() override {}
    void rollbackGroup() override {}

private:
    std::map<std::string, StoreValue> seed_;
};

}  // namespace eng
