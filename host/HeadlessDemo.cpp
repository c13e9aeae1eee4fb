/*
 * Plays one demo game in a fixed loop of simulated frames and saves pictures at the moments the
 * demo player reports. Setup runs in order: screenshot folder, backend and overlays, then the
 * session, which must be prepared before it is launched. The player's input passes through the
 * router, so overlays get it before the game does. The exit code is 2 when setup fails, 1 when
 * asset files were missing or an unlimited run did not reach game over, and 0 otherwise.
 */
#include "host/HeadlessDemo.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/render/FrameRenderer.h"
#include "host/AdOverlay.h"
#include "host/DemoPictures.h"
#include "host/DemoPlayer.h"
#include "host/DesktopPlatform.h"
#include "host/ExitPrompt.h"
#include "host/GameSession.h"
#include "host/InputRouter.h"
#include "host/OverlayDrawing.h"

namespace fs = std::filesystem;

namespace {

// A game the greedy player cannot finish in this much play time is reported as unfinished.
constexpr double kLongestGameSeconds = 6 * 3600;

}  // namespace

int runHeadlessDemo(const HostOptions& options) {
    const fs::path folder = options.screenshots.empty() ? fs::path("build/screenshots") : fs::path(options.screenshots);
    std::string error;
    // Done before the backend and session exist, so an unusable folder ends the run before a game
    // is prepared.
    if (!demo_pictures::prepareFolder(folder, &error)) {
        std::fprintf(stderr, "mergefall: --screenshots: %s\n", error.c_str());
        return 2;
    }

    eng::HeadlessBackend backend(options.assets);
    ExitPrompt prompt(&backend);
    DesktopPlatform host(&prompt, false);
    AdOverlay ads(&backend);
    InputRouter router(&prompt, &ads);
    GameSession session;
    if (!session.prepare(options, GameSession::StoreChoice::Private, &backend, &host, &error)) {
        std::fprintf(stderr, "mergefall: %s\n", error.c_str());
        return 2;
    }
    // Attached before launch, so the card is already following ad requests when the game starts.
    ads.attach();
    session.launch();
    auto* director = eng::Director::getInstance();

    int written = 0;
    auto shoot = [&](const char* name) {
        // The picture shows what a window would: the game and any overlay on it.
        eng::FrameList frame = director->buildFrame();
        // In this lambda `over` is the canvas, not the flag declared further down. The prompt is
        // drawn after the ad, and both are appended behind the game's own commands to keep that
        // layering.
        overlay::Canvas over;
        ads.draw(over);
        prompt.draw(over);
        frame.commands.insert(frame.commands.end(), over.commands.begin(), over.commands.end());
        const std::string path = (folder / name).string();
        if (eng::FrameRenderer::renderToPng(frame, options.assets, path)) {
            ++written;
            std::printf("screenshot %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "mergefall: could not write the screenshot %s\n", path.c_str());
        }
        std::fflush(stdout);
    };

    DemoPlayer demo([&](const eng::InputEvent& e) { router.deliver(e); }, DemoPlayer::kFastPace, &ads);
    demo.replayAfterGameOver = false;
    bool over = false;
    demo.onMoment = [&](DemoPlayer::Moment m) {
        shoot(demo_pictures::nameOf(m));
        // The flag is read only in the loop condition, so a frame in progress still runs to its
        // end.
        if (m == DemoPlayer::Moment::GameOverShown) over = true;
    };
    if (options.verbose) {
        demo.onDrop = [](const DemoPlayer::Drop& d) {
            std::printf("%s\n", DemoPlayer::describe(d).c_str());
            std::fflush(stdout);
        };
    }

    const double seconds = options.demoSeconds > 0 ? options.demoSeconds : kLongestGameSeconds;
    // Time is counted in frames of 1/60 s: 2.5 s gives 150 frames, and the default limit of 21600
    // s gives 1296000.
    const auto frames = static_cast<uint64_t>(std::llround(seconds * 60));
    uint64_t frame = 0;
    for (; frame < frames && !over && !director->hasEnded(); ++frame) {
        // The order matters: the router steps after the player and the ads, so a game touch cut
        // off by a new overlay is ended before the engine runs this frame.
        demo.step();
        ads.step(1.0 / 60);
        router.step();
        director->mainLoop();
    }

    // Play time comes from the frame count, not a clock: 90 frames are 1.5 s however fast they
    // ran.
    const double played = static_cast<double>(frame) / 60;
    // A file the game asked for and did not find is a broken build, not a quiet gap.
    const std::vector<std::string> missing = backend.missingFiles();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
        std::fprintf(stderr, "mergefall: the game asked for files that are not in %s: %s\n", options.assets.c_str(),
                     names.c_str());
        return 1;
    }
    if (over) {
        std::printf("game over after %.1f s of play; %d screenshots in %s\n", played, written, folder.c_str());
        return 0;
    }
    // Running out of time is a success only when the caller set the limit.
    if (options.demoSeconds > 0) {
        std::printf("stopped after %.1f s of play; %d screenshots in %s\n", played, written, folder.c_str());
        return 0;
    }
    std::fprintf(stderr, "mergefall: the demo game did not end within %.0f s of play\n", kLongestGameSeconds);
    return 1;
}
