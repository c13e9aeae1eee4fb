/*
 * Keeps the whole settings record as one text item in the page's storage. Opening reads and
 * decodes the item, falling back to a store in memory when that fails and the old text cannot be
 * kept safe elsewhere. Afterwards a write merges its changes into a copy of the known record,
 * encodes all of it and replaces the item; inside a group the merged copy waits for the commit.
 * The copy of what is stored moves on after a successful save, so a refused one leaves it
 * unchanged.
 */
#include "engine/backend/browser/BrowserStoreBackend.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "engine/backend/browser/BrowserGlue.h"
#include "engine/backend/browser/RecordText.h"

namespace eng {

namespace {

void sayLine(const std::string& line) {
    std::fprintf(stderr, "settings store: %s\n", line.c_str());
    std::fflush(stderr);
}

// What the storage answered for one item.
struct Item {
    // Absent is the default, so "-" and an empty answer both end up as a missing item.
    enum class State { Present, Absent, Failed } state = State::Absent;
    std::string text;  // the item, or why reading failed
};

Item readItem(const std::string& name) {
    Item item;
    char* raw = mf_storage_get(name.c_str());
    if (!raw) {
        item.state = Item::State::Failed;
        item.text = "no answer";
        return item;
    }
    const std::string answer(raw);
    std::free(raw);
    if (!answer.empty() && answer[0] == '+') {
        item.state = Item::State::Present;
        // The marker is cut off: "+abc" gives "abc", and "+" alone is a present but empty item,
        // which decode then rejects as damaged.
        item.text = answer.substr(1);
    } else if (!answer.empty() && answer[0] == '!') {
        item.state = Item::State::Failed;
        item.text = answer.substr(1);
    }
    return item;
}

// Empty when written, else why not.
std::string writeItem(const std::string& name, const std::string& value) {
    char* error = mf_storage_set(name.c_str(), value.c_str());
    if (!error) return {};
    std::string why(error);
    std::free(error);
    // An empty reason would read as success to the callers, so it is replaced by a word.
    return why.empty() ? "refused" : why;
}

std::string asideName(const std::string& item) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = item + ".damaged-" + stamp;
    std::string name = base;
    // Two damaged items in the same second would get the same stamp; the second becomes base-2,
    // the next base-3.
    for (int n = 2; readItem(name).state == Item::State::Present; ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::unique_ptr<SettingsStore> BrowserStoreBackend::open(const std::string& item) {
    if (!mf_storage_available()) {
        sayLine("this page may not use the browser's storage; the record lasts only until the page is closed");
        return SettingsStore::inMemory();
    }
    const Item stored = readItem(item);
    std::map<std::string, StoreValue> values;
    switch (stored.state) {
    case Item::State::Absent:
        break;
    case Item::State::Failed:
        sayLine("cannot read the browser storage item " + item + " (" + stored.text +
                "); keeping the record in memory for this visit");
        // The item may still hold a good record, so nothing is written over it.
        return SettingsStore::inMemory();
    case Item::State::Present: {
        std::string why;
        if (auto decoded = record_text::decode(stored.text, &why)) {
            values = std::move(*decoded);
            break;
        }
        const std::string aside = asideName(item);
        // The copy is written before the original is removed, so a refusal here leaves the damaged
        // text where it was.
        const std::string error = writeItem(aside, stored.text);
        if (!error.empty()) {
            sayLine("the browser storage item " + item + " is damaged (" + why + ") and could not be moved aside (" +
                    error + "); keeping the record in memory for this visit");
            return SettingsStore::inMemory();
        }
        mf_storage_remove(item.c_str());
        sayLine("the browser storage item " + item + " is damaged (" + why + "); moved it to " + aside +
                " and started an empty record");
        break;
    }
    }
    return std::make_unique<SettingsStore>(std::make_unique<BrowserStoreBackend>(item, std::move(values)));
}

BrowserStoreBackend::BrowserStoreBackend(std::string item, std::map<std::string, StoreValue> stored)
    : item_(std::move(item)), saved_(std::move(stored)) {}

void BrowserStoreBackend::save(const std::map<std::string, StoreValue>& values) {
    const std::string error = writeItem(item_, record_text::encode(values));
    if (!error.empty()) throw std::runtime_error("the browser's storage refused the record (" + error + ")");
}

void BrowserStoreBackend::write(const std::vector<std::pair<std::string, StoreValue>>& changed) {
    // Changes go into a copy: if save throws, saved_ still matches the storage.
    std::map<std::string, StoreValue> next = inGroup_ ? group_ : saved_;
    for (const auto& [key, v] : changed) next[key] = v;
    if (inGroup_) {
        // Lands with the rest of the group at its commit.
        group_ = std::move(next);
        return;
    }
    save(next);
    saved_ = std::move(next);
}

void BrowserStoreBackend::beginGroup() {
    inGroup_ = true;
    // The group starts from the stored record; beginning again drops writes not yet committed.
    group_ = saved_;
}

void BrowserStoreBackend::commitGroup() {
    if (!inGroup_) return;
    // The group is closed before save, which may throw: a failed commit then leaves no group open,
    // and its writes are discarded.
    inGroup_ = false;
    std::map<std::string, StoreValue> values = std::move(group_);
    group_.clear();
    save(values);
    saved_ = std::move(values);
}

// Nothing of the group has reached the storage yet, so forgetting the copy is enough.
void BrowserStoreBackend::rollbackGroup() {
    inGroup_ = false;
    group_.clear();
}

}  // namespace eng
