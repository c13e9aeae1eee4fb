#include "host/HeadlessHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/backend/headless/HeadlessBackend.h"
#include "host/GameSession.h"
#include "host/ScriptRunner.h"
#include "host/SimulatedHostPlatform.h"
#include "app/NativeEntry.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "mergefall: %s\n", message.c_str());
    return 2;
}

}  // namespace

int runHeadless(const HostOptions& options) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (options.script != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec))
            return fail("cannot read script '" + options.script + "': it is a folder");
        file.open(options.script);
        if (!file) return fail("cannot read script '" + options.script + "': " + std::strerror(errno));
        script = &file;
    }

    eng::HeadlessBackend backend(options.assets);
    SimulatedHostPlatform host;
    // A script switches the networks on itself; none serves before it does.
    HostOptions session = options;
    session.adsServing = "none";
    GameSession game;
    std::string error;
    if (!game.prepare(session, GameSession::StoreChoice::Private, &backend, &host, &error)) return fail(error);

    // The host loads the game library: the application object comes to be.
    // Its launch hook waits for the script's "launch".
    mergefall_app_init();

    ScriptRunner runner(stdout);
    const int code = runner.run(*script);
    // A run whose changes did not all reach the record file did not do what
    // it was asked: it says which, and ends with its own exit code.
    if (!GameSession::saveBeforeQuit() && code == 0) return kUnsavedExit;
    return code;
}
