#include "engine/ReopeningStoreBackend.h"

#include <cstdio>

namespace eng {

namespace {

void sayWritableAgain(const std::string& path, ReopeningStoreBackend::Owed owed) {
    std::fprintf(stderr, "settings store: %s can be written again; saved %s there\n", path.c_str(),
                 owed == ReopeningStoreBackend::Owed::WholeRecord ? "the whole record" : "the changes kept meanwhile");
    std::fflush(stderr);
}

}  // namespace

ReopeningStoreBackend::ReopeningStoreBackend(std::string path, std::map<std::string, StoreValue> values,
                                             std::string why, std::chrono::milliseconds retryEvery, Opener opener,
                                             Owed owed)
    : path_(std::move(path)),
      values_(std::move(values)),
      why_(std::move(why)),
      retryEvery_(retryEvery),
      opener_(std::move(opener)),
      nextTry_(std::chrono::steady_clock::now() + retryEvery),
      owed_(owed) {}

void ReopeningStoreBackend::unavailable() const {
    throw StoreUnavailable(path_ + " still cannot be written (" + why_ + ")");
}

bool ReopeningStoreBackend::tryFile() {
    if (file_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextTry_) return false;
    // The next attempt is put off before opening, so a failed attempt also waits the full
    // interval.
    nextTry_ = now + retryEvery_;
    SqliteStoreBackend::OpenResult opened = opener_(path_);
    if (opened.status != SqliteStoreBackend::OpenStatus::Ok) {
        if (!opened.reason.empty()) why_ = opened.reason;
        return false;
    }
    file_ = std::move(opened.backend);
    (void)file_->load();  // the game's record wins over whatever the file holds now
    recordOwed_ = true;
    return true;
}

void ReopeningStoreBackend::write(const std::vector<std::pair<std::string, StoreValue>>& changed) {
    if (!tryFile()) unavailable();
    if (!recordOwed_ || owed_ == Owed::Changes) {
        file_->write(changed);
        if (recordOwed_ && !inGroup_) {
            recordOwed_ = false;
            sayWritableAgain(path_, owed_);
        }
        return;
    }
    // Every change since the start is among the changed keys (none could be
    // saved before), so these with the values read at the start are the
    // whole record.
    std::map<std::string, StoreValue> all = values_;
    for (const auto& [key, v] : changed) all.insert_or_assign(key, v);
    const std::vector<std::pair<std::string, StoreValue>> whole(all.begin(), all.end());
    file_->write(whole);
    if (!inGroup_) {
        recordOwed_ = false;
        sayWritableAgain(path_, owed_);
    }
}

void ReopeningStoreBackend::beginGroup() {
    if (!tryFile()) unavailable();
    file_->beginGroup();
    inGroup_ = true;
}

void ReopeningStoreBackend::commitGroup() {
    if (!file_) unavailable();
    file_->commitGroup();
    const bool wasOwed = recordOwed_ && inGroup_;
    inGroup_ = false;
    if (wasOwed) {
        recordOwed_ = false;
        sayWritableAgain(path_, owed_);
    }
}

// Leaves recordOwed_ alone, so after a rollback the next write sends the whole record again.
void ReopeningStoreBackend::rollbackGroup() {
    inGroup_ = false;
    if (file_) file_->rollbackGroup();
}

}  // namespace eng
