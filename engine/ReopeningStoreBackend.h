#pragma once
// The record of a file that could be read but not written when the game
// started (read-only, no free inode, a full disk): the game plays from the
// values read, in memory, and this backend tries the file again, at most once
// per interval, whenever the store flushes. Until the file opens every write
// throws StoreUnavailable, so the store keeps all changes unsaved (the player
// was told once, at the start). Once the file opens it gets the whole record
// in one transaction: the values read at the start with every change since
// on top, and from then on the writes go straight to it.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"
#include "engine/SqliteStoreBackend.h"

namespace eng {

class ReopeningStoreBackend final : public StoreBackend {
public:
    // Opens the file for writing (the same checks as at the start), or gives
    // the status and reason of why it cannot.
    using Opener = std::function<SqliteStoreBackend::OpenResult(const std::string& path)>;
    // What the file gets once it opens: the whole record (the values read at
    // the start with the changes on top), or only the changes, for a file
    // that another program held and may have written meanwhile.
    enum class Owed { WholeRecord, Changes };
    ReopeningStoreBackend(std::string path, std::map<std::string, StoreValue> values, std::string why,
                          std::chrono::milliseconds retryEvery, Opener opener, Owed owed = Owed::WholeRecord);

    std::map<std::string, StoreValue> load() override { return values_; }
    void write(const std::vector<std::pair<std::string, StoreValue>>& changed) override;
    void beginGroup() override;
    void commitGroup() override;
    void rollbackGroup() override;
    void retryNow() override { nextTry_ = {}; }

    bool reopened() const { return file_ != nullptr; }

private:
    bool tryFile();  // true once the file is open
    [[noreturn]] void unavailable() const;

    std::string path_;
    std::map<std::string, StoreValue> values_;  // what the file held at the start
    std::string why_;
    std::chrono::milliseconds retryEvery_;
    Opener opener_;
    std::chrono::steady_clock::time_point nextTry_;
    std::unique_ptr<SqliteStoreBackend> file_;
    bool recordOwed_ = false;  // the file opened but has not had the values read at the start
    bool inGroup_ = false;
    Owed owed_;
};

}  // namespace eng
