#pragma once
// A store backend that keeps nothing: the record lives as long as the process.
// It can start from a copy of values read elsewhere (a file that could be read
// but not written). Given a reason, it stands for a file the game could not
// use: every write is refused (StoreUnavailable, with that reason), so that the
// store keeps the changes as unsaved and says so instead of taking them for
// saved.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"

namespace eng {

class MemoryStoreBackend final : public StoreBackend {
public:
    explicit MemoryStoreBackend(std::map<std::string, StoreValue> seed = {}, std::string refusal = {})
        : seed_(std::move(seed)), refusal_(std::move(refusal)) {}
    std::map<std::string, StoreValue> load() override { return std::move(seed_); }
    void write(const std::vector<std::pair<std::string, StoreValue>>&) override { refuse(); }
    void beginGroup() override { refuse(); }
    void commitGroup() override { refuse(); }
    void rollbackGroup() override {}

private:
    void refuse() const {
        if (!refusal_.empty()) throw StoreUnavailable(refusal_);
    }
    std::map<std::string, StoreValue> seed_;
    std::string refusal_;
};

}  // namespace eng
