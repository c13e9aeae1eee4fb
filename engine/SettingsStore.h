#pragma once
// The persistent key-value settings store. Typed get and set for bool, int and
// float; a key never written reads false, 0 or 0.0. A set is only in memory
// until flush(); a flushed write survives the process being killed. A set of
// a key to the very value (and type) it holds changes nothing, so its flush
// has nothing to hand on. A group of writes can be applied as one
// transaction, all or nothing across a kill; the medium hears of a group only
// once something in it changes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

enum class StoreType : int { Bool = 0, Int = 1, Float = 2 };

struct StoreValue {
    StoreType type = StoreType::Int;
    double value = 0;  // bool 0/1, int, or float (stored exactly as float)
};

// Where flushed values go. The store calls write() with the keys changed since
// the previous flush; begin()/commit() bracket a transaction group.
// write(), beginGroup() and commitGroup() throw std::runtime_error (with a
// one-line message) when the medium fails; after such a throw no group is
// open any more and nothing of the failed group is kept. rollbackGroup()
// abandons the open group, if any, and never throws.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    virtual std::map<std::string, StoreValue> load() = 0;
    virtual void write(const std::vector<std::pair<std::string, StoreValue>>& changed) = 0;
    virtual void beginGroup() = 0;
    virtual void commitGroup() = 0;
    virtual void rollbackGroup() = 0;
    // The next write tries the medium at once, even if it was tried a moment
    // ago (the last tries before the game quits).
    virtual void retryNow() {}
};

// What a backend throws when its medium turns out to be damaged rather than
// failing for the moment: no later write to it can succeed.
class StoreDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a backend throws while its medium cannot be used for now and the
// player was already told so: the store keeps the changes for the next flush
// without saying it again at every flush.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    explicit SettingsStore(std::unique_ptr<StoreBackend> backend);
    ~SettingsStore();

    // The program-wide store the game uses. Before any install() (or after
    // install(nullptr)) get() makes an in-memory store. install() destroys the
    // store it replaces, so pointers from an earlier get() must not be kept.
    static SettingsStore* get();
    static void install(std::unique_ptr<SettingsStore> store);
    // An in-memory store (unit tests, and a fallback when no file can be used).
    static std::unique_ptr<SettingsStore> inMemory();
    // A store kept in an SQLite file (missing folders are made). Only a file
    // that SQLite finds is not a database, or is corrupt, is moved aside under
    // a dated name, and an empty store is started; one line on stderr says so.
    // A file that can be read but not written (read-only, no free inode, a
    // full disk, a folder that cannot be written) is played from in memory,
    // as it is, with one line on stderr; the store tries the file again at
    // most once per retryEvery, and once it can be written the file gets the
    // whole record. A file another program holds is waited for up to
    // kLaunchWaitMs; held still, it is played from as it could be read, and
    // once it is free the changes made meanwhile go to it. A name that is no
    // regular file (a device, a folder) is never opened: the store keeps the
    // record in memory and refuses every write. Never throws.
    static constexpr int kRetryEveryMs = 1000;
    static constexpr int kLaunchWaitMs = 1000;
    static std::unique_ptr<SettingsStore> openFile(const std::string& path, int retryEveryMs = kRetryEveryMs);
    // The user's data folder file used when no path is given.
    static std::string defaultPath();

    bool getBoolForKey(const std::string& key) const;
    int getIntegerForKey(const std::string& key) const;
    float getFloatForKey(const std::string& key) const;
    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setFloatForKey(const std::string& key, float v);
    // Hands the keys set since the last flush to the backend. A failure is told
    // once on stderr; the keys stay unsaved and go with the next flush.
    // Returns false when keys set so far are still unsaved after it.
    bool flush();
    // Puts one key back as it was (before: its value then, or none), saved
    // or not; for a write the medium refused, so that the store again shows
    // what the medium holds.
    void revert(const std::string& key, const StoreValue* before);
    // The medium's message of the last write it refused.
    const std::string& lastFailure() const { return lastFailure_; }
    // The keys whose values in memory the medium does not hold yet, in key
    // order: set and not flushed, or refused by the medium.
    std::vector<std::string> unsavedKeys() const;
    // The medium refused the last flush and changes wait for it: what the
    // player is shown a notice for.
    bool savingFails() const { return failing_ && (!dirty_.empty() || rewriteAll_); }
    // Called by the program's loop (once a frame is plenty): while the medium
    // refuses the changes, flushes again at most once per kRetryUnsavedMs,
    // so that they reach it soon after it can take them, without new writes.
    static constexpr int kRetryUnsavedMs = 250;
    void retryUnsaved();
    // The last tries before the program ends: flushes until everything is
    // saved or `ms` milliseconds have gone by. False when keys stay unsaved.
    bool flushWithin(int ms);

    // Runs fn; every write and flush inside it lands in the file together when
    // fn returns (and not at all if the process dies before). A transaction()
    // inside fn joins the outer one. If an exception leaves the outermost fn,
    // the whole group is undone, in memory and in the file, and the exception
    // goes on to the caller.
    void transaction(const std::function<void()>& fn);

    // Where the store goes when its backend reports damage: the returned
    // backend (never null) takes over and gets every value the store holds,
    // so nothing the game had is lost. Called with the damage's message after
    // the damaged backend is gone.
    using Replacement = std::function<std::unique_ptr<StoreBackend>(const std::string& why)>;
    void onDamaged(Replacement replacement) { replaceDamaged_ = std::move(replacement); }

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, StoreValue>& entries() const { return values_; }
    uint64_t flushCount() const { return flushes_; }

private:
    void set(const std::string& key, StoreValue v);
    void beginOuterGroup();
    void commitOuterGroup();
    void abortOuterGroup();
    void openBackendGroup();  // throws what the backend throws
    void writeDirty();  // throws what the backend throws
    void groupFailed(const std::exception& e, bool report = true);
    void reportFailure(const std::exception& e);
    void saved();  // the medium holds everything again
    bool replaceDamaged(const std::exception& e);

    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, StoreValue> values_;
    std::map<std::string, StoreValue> dirty_;
    int groupDepth_ = 0;
    uint64_t flushes_ = 0;
    // The open group: keys already handed to the backend inside it, the state
    // to go back to if fn throws (each key set in it as it was before, or
    // none), whether the backend lost the group, and whether the backend's
    // group has begun (at the first write).
    std::vector<std::string> groupWritten_;
    std::map<std::string, std::optional<StoreValue>> groupUndo_;
    std::map<std::string, StoreValue> groupDirtyBefore_;
    bool groupBroken_ = false;
    bool backendGroupOpen_ = false;
    bool failureReported_ = false;
    bool failing_ = false;
    int64_t lastFailedNs_ = 0;
    std::string lastFailure_;
    // A backend that took over from a damaged one gets everything, not just the changes.
    Replacement replaceDamaged_;
    bool rewriteAll_ = false;
};

}  // namespace eng
