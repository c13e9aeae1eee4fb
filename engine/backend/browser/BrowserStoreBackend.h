#pragma once
// The settings store kept in the browser's local storage, as one item holding
// the whole record (RecordText.h). Every flushed write replaces the item at
// once; a transaction group replaces it once, at its commit, so it lands
// whole or not at all.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/SettingsStore.h"

namespace eng {

class BrowserStoreBackend final : public StoreBackend {
public:
    static constexpr const char* kItem = "mergefall.record";

    // The page's store. A damaged item is moved aside under
    // "<item>.damaged-YYYYMMDD-HHMMSS" and an empty record is started; when
    // the page has no storage, or the item can be neither read nor moved
    // aside, the record is kept in memory for this visit. One line on stderr
    // (the page's console) says so.
    static std::unique_ptr<SettingsStore> open(const std::string& item = kItem);

    BrowserStoreBackend(std::string item, std::map<std::string, StoreValue> stored);
    std::map<std::string, StoreValue> load() override { return saved_; }
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override;
    void beginGroup() override;
    void commitGroup() override;
    void rollbackGroup() override;

private:
    void save(const std::map<std::string, StoreValue>& values);  // throws std::runtime_error
    std::string item_;
    std::map<std::string, StoreValue> saved_;  // what the storage holds
    bool inGroup_ = false;
    std::map<std::string, StoreValue> group_;  // saved_ with the open group's writes
};

}  // namespace eng
