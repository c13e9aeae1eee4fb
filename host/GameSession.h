#pragma once
// Brings the game up for the windowed runner and the headless demo, and takes
// it down again: the settings store (the one named, the user's own, or a
// private one deleted at the end), the random seed, the backend and host the
// engine talks to, which simulated ad networks can serve, and the launch.
#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/Platform.h"
#include "host/AdsServing.h"
#include "host/HostOptions.h"

class GameSession {
public:
    enum class StoreChoice { UserFile, Private };
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Everything up to the launch; false with a reason (bad input, no store).
    // Without --store the store is the user's file or a private one.
    bool prepare(const HostOptions& options, StoreChoice withoutStore, eng::Backend* backend,
                 eng::HostPlatform* host, std::string* error);
    // The application is created and its launch hook runs (no frame runs before).
    void launch();
    const std::string& storePath() const { return storePath_; }
    // Before the program ends: changes the record file has not taken yet are
    // tried for up to kQuitTryMs. False, after one line on stderr naming the
    // keys that could not be saved, when some stay unsaved.
    static constexpr int kQuitTryMs = 2000;
    static bool saveBeforeQuit();

private:
    bool prepared_ = false;
    std::string privateFolder_;
    std::string storePath_;
};

