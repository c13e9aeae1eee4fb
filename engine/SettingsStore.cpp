#include "engine/SettingsStore.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>

#include "engine/MemoryStoreBackend.h"

namespace eng {

namespace {

std::unique_ptr<SettingsStore>& programStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Every message of the store is one line on stderr.
void sayLine(const std::string& line) {
    std::fprintf(stderr, "settings store: %s\n", line.c_str());
    std::fflush(stderr);
}

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    try {
        values_ = backend_->load();
    } catch (const std::exception& e) {
        sayLine(std::string("could not read the record (") + e.what() + "); starting from an empty one");
        values_.clear();
    }
}

SettingsStore::~SettingsStore() {
    // A set that was never flushed still deserves to be kept on a clean close.
    if (groupDepth_ == 0 && (!dirty_.empty() || rewriteAll_)) flush();
}

SettingsStore* SettingsStore::get() {
    auto& store = programStore();
    if (!store) store = inMemory();
    return store.get();
}

void SettingsStore::install(std::unique_ptr<SettingsStore> store) { programStore() = std::move(store); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::make_unique<SettingsStore>(std::make_unique<MemoryStoreBackend>());
}

// --- typed access -------------------------------------------------------------

bool SettingsStore::getBoolForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.value != 0;
}

int SettingsStore::getIntegerForKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const double v = std::trunc(it->second.value);
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

float SettingsStore::getFloatForKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const double v = it->second.value;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

void SettingsStore::setBoolForKey(const std::string& key, bool v) { set(key, {StoreType::Bool, v ? 1.0 : 0.0}); }

void SettingsStore::setIntegerForKey(const std::string& key, int v) {
    set(key, {StoreType::Int, static_cast<double>(v)});
}

void SettingsStore::setFloatForKey(const std::string& key, float v) {
    set(key, {StoreType::Float, static_cast<double>(v)});
}

namespace {

// The same type and the same bits: -0.0 is not 0.0, and NaN is never the same.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    return a.type == b.type && !std::isnan(a.value) && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

}  // namespace

void SettingsStore::set(const std::string& key, StoreValue v) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // A key set to what it holds already has nothing new to save: its
        // flush leaves the medium as it is (the game's resets write many).
        if (sameValue(it->second, v)) return;
        if (groupDepth_ > 0) groupUndo_.try_emplace(key, it->second);
        it->second = v;
    } else {
        if (groupDepth_ > 0) groupUndo_.try_emplace(key, std::nullopt);
        values_.emplace(key, v);
    }
    dirty_.insert_or_assign(key, v);
}

// --- flushing -------------------------------------------------------------------

void SettingsStore::writeDirty() {
    if (dirty_.empty() && !rewriteAll_) return;
    const auto& source = rewriteAll_ ? values_ : dirty_;
    const std::vector<std::pair<std::string, StoreValue>> changed(source.begin(), source.end());
    if (groupDepth_ > 0) openBackendGroup();
    backend_->write(changed);
    if (groupDepth_ > 0)
        for (const auto& entry : changed) groupWritten_.push_back(entry.first);
    dirty_.clear();
    rewriteAll_ = false;
}

bool SettingsStore::flush() {
    ++flushes_;
    if (dirty_.empty() && !rewriteAll_) return true;
    // A group the backend lost is written again as a whole when it ends.
    if (groupDepth_ > 0 && groupBroken_) return false;
    try {
        writeDirty();
        if (groupDepth_ == 0) saved();
    } catch (const std::exception& e) {
        if (groupDepth_ > 0) {
            const bool replaced = replaceDamaged(e);
            groupFailed(e, !replaced);
        } else if (replaceDamaged(e)) {
            try {
                writeDirty();
            } catch (const std::exception& again) {
                reportFailure(again);
            }
        } else {
            reportFailure(e);
        }
    }
    return dirty_.empty() && !rewriteAll_;
}

void SettingsStore::revert(const std::string& key, const StoreValue* before) {
    if (before)
        values_.insert_or_assign(key, *before);
    else
        values_.erase(key);
    dirty_.erase(key);
}

bool SettingsStore::replaceDamaged(const std::exception& e) {
    if (!replaceDamaged_ || !dynamic_cast<const StoreDamaged*>(&e)) return false;
    const std::string why = e.what();
    backend_->rollbackGroup();
    backend_.reset();  // lets go of the damaged medium before it is replaced
    backend_ = replaceDamaged_(why);
    if (!backend_) backend_ = std::make_unique<MemoryStoreBackend>();
    try {
        (void)backend_->load();  // whatever it holds, the store's own values win
    } catch (const std::exception&) {
    }
    rewriteAll_ = true;
    saved();
    return true;
}

void SettingsStore::saved() {
    failureReported_ = false;
    failing_ = false;
}

void SettingsStore::reportFailure(const std::exception& e) {
    // One line per run of failures, not one per flush; a medium that was
    // found unusable was told about then.
    lastFailure_ = e.what();
    failing_ = true;
    lastFailedNs_ = steadyNs();
    if (failureReported_ || dynamic_cast<const StoreUnavailable*>(&e)) return;
    failureReported_ = true;
    sayLine(std::string("could not save the record (") + e.what() +
            "); the changes are kept in memory and written at the next flush");
}

std::vector<std::string> SettingsStore::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, v] : rewriteAll_ ? values_ : dirty_) keys.push_back(key);
    return keys;
}

void SettingsStore::retryUnsaved() {
    if (!savingFails() || groupDepth_ > 0) return;
    // The medium says itself how often it is worth trying (a file that
    // could not be opened is tried again at most once per kRetryEveryMs).
    if (steadyNs() - lastFailedNs_ < std::chrono::nanoseconds(std::chrono::milliseconds(kRetryUnsavedMs)).count())
        return;
    flush();
}

bool SettingsStore::flushWithin(int ms) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        backend_->retryNow();
        if (flush()) return true;
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void SettingsStore::groupFailed(const std::exception& e, bool report) {
    if (report) reportFailure(e);
    groupBroken_ = true;
    backendGroupOpen_ = false;
    // The backend dropped what it had of the group, so all of it is unsaved again.
    for (const auto& key : groupWritten_) dirty_.insert_or_assign(key, values_.at(key));
    groupWritten_.clear();
}

void SettingsStore::transaction(const std::function<void()>& fn) {
    if (groupDepth_ == 0) beginOuterGroup();
    ++groupDepth_;
    try {
        fn();
    } catch (...) {
        if (--groupDepth_ == 0) abortOuterGroup();
        throw;
    }
    if (--groupDepth_ == 0) commitOuterGroup();
}

void SettingsStore::beginOuterGroup() {
    groupUndo_.clear();
    groupDirtyBefore_ = dirty_;
    groupWritten_.clear();
    groupBroken_ = false;
    backendGroupOpen_ = false;
}

// The backend's group begins with the group's first write: a group that
// changes nothing costs the medium nothing.
void SettingsStore::openBackendGroup() {
    if (backendGroupOpen_) return;
    backend_->beginGroup();
    backendGroupOpen_ = true;
}

void SettingsStore::commitOuterGroup() {
    if (!groupBroken_) {
        try {
            // What fn set but did not flush joins the group too.
            if (!dirty_.empty()) {
                const std::vector<std::pair<std::string, StoreValue>> rest(dirty_.begin(), dirty_.end());
                openBackendGroup();
                backend_->write(rest);
                for (const auto& entry : rest) groupWritten_.push_back(entry.first);
                dirty_.clear();
            }
            if (backendGroupOpen_) backend_->commitGroup();
            backendGroupOpen_ = false;
            groupWritten_.clear();
            groupUndo_.clear();
            groupDirtyBefore_.clear();
            saved();
            return;
        } catch (const std::exception& e) {
            const bool replaced = replaceDamaged(e);
            groupFailed(e, !replaced);
        }
    }
    // The backend lost the group on the way: one more try with all of it at once.
    groupBroken_ = false;
    groupUndo_.clear();
    groupDirtyBefore_.clear();
    // A backend that took over from a damaged one gets its own try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (dirty_.empty() && !rewriteAll_) return;
        const auto& source = rewriteAll_ ? values_ : dirty_;
        const std::vector<std::pair<std::string, StoreValue>> all(source.begin(), source.end());
        try {
            backend_->beginGroup();
            backend_->write(all);
            backend_->commitGroup();
            dirty_.clear();
            rewriteAll_ = false;
            saved();
            return;
        } catch (const std::exception& e) {
            backend_->rollbackGroup();
            if (attempt == 1 || !replaceDamaged(e)) {
                reportFailure(e);
                return;
            }
        }
    }
}

void SettingsStore::abortOuterGroup() {
    if (backendGroupOpen_) backend_->rollbackGroup();
    backendGroupOpen_ = false;
    for (auto& [key, before] : groupUndo_) {
        if (before)
            values_.insert_or_assign(key, *before);
        else
            values_.erase(key);
    }
    dirty_ = std::move(groupDirtyBefore_);
    groupUndo_.clear();
    groupDirtyBefore_.clear();
    groupWritten_.clear();
    groupBroken_ = false;
}

}  // namespace eng
