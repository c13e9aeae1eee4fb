#pragma once
// The real game brought up inside this process the way the headless runner
// brings it up for `--script ... --store FILE --seed N`: a store file of its
// own, the headless backend, a host that only takes note, no network serving,
// the game's random source seeded, the program-wide values as they are when
// the program loads. One object is one run; the next run starts from scratch,
// so a seed replays the same way however many runs came before it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace soak {

class SoakGame {
public:
    // storePath: the record file (created if missing); empty = an in-memory record.
    SoakGame(uint64_t seed, const std::string& storePath, const std::string& assetDir);
    // The record in a store made by the caller (the benchmarks' other backends).
    SoakGame(uint64_t seed, std::unique_ptr<eng::SettingsStore> store, const std::string& assetDir);
    ~SoakGame();
    SoakGame(const SoakGame&) = delete;
    SoakGame& operator=(const SoakGame&) = delete;

    // The application object comes to be and its launch hook runs (the script's `launch`).
    void launch();
    eng::HeadlessBackend& backend() { return *backend_; }

private:
    class QuietHost : public eng::HostPlatform {
    public:
        bool callStaticVoidMethod(const std::string&, const std::string&, const std::string&) override {
            return true;
        }
        bool openURL(const std::string&) override { return true; }
    };
    std::unique_ptr<eng::HeadlessBackend> backend_;
    QuietHost host_;
};

}  // namespace soak
