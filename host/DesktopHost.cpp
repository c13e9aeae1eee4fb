// The windowed game: an SDL2 window, the host's exit prompt and the ad
// stand-ins drawn over the game, and optionally the demo player at the
// controls. The game advances in fixed 1/60 s steps of wall time.
#include "host/DesktopHost.h"

#include <algorithm>

#ifdef MERGEFALL_HAVE_SDL

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "host/AdOverlay.h"
#include "host/DemoPictures.h"
#include "host/DemoPlayer.h"
#include "host/DesktopPlatform.h"
#include "host/FramePacing.h"
#include "host/FrameStats.h"
#include "host/ExitPrompt.h"
#include "host/GameSession.h"
#include "host/InputRouter.h"
#include "host/OverlayDrawing.h"
#include "host/ReviewCard.h"
#include "host/UnsavedNotice.h"
#include "shell/AppSettings.h"
#include "shell/ScreenFlow.h"

namespace {

constexpr double kStep = FramePacing::kStep;

int fail(const std::string& message) {
    std::fprintf(stderr, "mergefall: %s\n", message.c_str());
    return 1;
}

}  // namespace

int runDesktop(const HostOptions& options) {
    eng::SdlBackend backend(options.assets);
    ExitPrompt prompt(&backend);
    DesktopPlatform host(&prompt, !options.demo);
    AdOverlay ads(&backend);
    ReviewCard review(&backend);
    UnsavedNotice unsaved(&backend);
    InputRouter router(&prompt, &ads, &review);
    backend.setInputFilter([&router](const eng::InputEvent& e) { return router.filter(e); });

    // The first screen's pictures decode while the record and the window open.
    backend.prefetchImages(flow::firstScreenPictures());
    GameSession session;
    std::string error;
    const auto storeChoice = options.demo ? GameSession::StoreChoice::Private : GameSession::StoreChoice::UserFile;
    if (!session.prepare(options, storeChoice, &backend, &host, &error)) {
        std::fprintf(stderr, "mergefall: %s\n", error.c_str());
        return 2;
    }
    backend.keepPlacementIn(eng::window_placement::defaultPath());
    if (!backend.open(AppSettings::current().windowName, &error)) return fail(error);
    ads.attach();
    review.attach();
    session.launch();
    auto* director = eng::Director::getInstance();

    std::unique_ptr<DemoPlayer> demo;
    if (options.demo) {
        demo = std::make_unique<DemoPlayer>([&router](const eng::InputEvent& e) { router.deliver(e); },
                                            DemoPlayer::kWindowPace, &ads);
        if (!options.screenshots.empty()) {
            if (!demo_pictures::prepareFolder(options.screenshots, &error)) return fail("--screenshots: " + error);
            demo->onMoment = [&](DemoPlayer::Moment m) {
                const std::string path =
                    (std::filesystem::path(options.screenshots) / demo_pictures::nameOf(m)).string();
                if (director->capture(path)) std::printf("screenshot %s\n", path.c_str());
                std::fflush(stdout);
            };
        }
        if (options.verbose) {
            demo->onDrop = [](const DemoPlayer::Drop& d) {
                std::printf("%s\n", DemoPlayer::describe(d).c_str());
                std::fflush(stdout);
            };
        }
    }

    FramePacing pacing;
    FrameStats stats;
    double playTime = 0;  // wall time the game has run
    overlay::Canvas onTop;
    // Runs one game step with everything that moves along with it.
    auto step = [&] {
        playTime += kStep;
        if (demo) demo->step();
        ads.step(kStep);
        router.step();
        director->mainLoop();
        eng::SettingsStore::get()->retryUnsaved();
    };
    for (;;) {
        // Steps that were left for later while nothing was due run before any
        // new input is delivered, so the game sees it at the same moment.
        stats.passBegins();
        pacing.catchUpIdle(step);
        if (!backend.pollEvents() || prompt.quitChosen() || director->hasEnded()) break;

        if (backend.minimised()) {
            // In the background nothing runs: not the game (its hook stopped the
            // frame loop), not an ad's countdown, not the demo player. Nothing
            // is owed for the time away either.
            pacing.restart();
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        pacing.runDue(step);
        if (options.demoSeconds > 0 && playTime >= options.demoSeconds) break;

        onTop.clear();
        router.keyboard().draw(onTop);
        ads.draw(onTop);
        review.draw(onTop);
        prompt.draw(onTop);
        unsaved.draw(onTop);
        // Nothing is drawn or shown when the window already shows this frame.
        backend.display(onTop.commands);

        // Sleep until the next step is due, or longer while the coming steps
        // have nothing to do, waking at once for input. Vsync, where it works,
        // has already waited in the present.
        stats.passEnds(backend.shownFrames(), backend.changedFrames(), director->frames(), backend.partialFrames(),
                       backend.partialPixels());
        const bool hostBusy = demo || ads.active();
        // While changes wait for the record file, the loop wakes to try again
        // even when the game has nothing to do.
        constexpr uint64_t kRetryFrames = eng::SettingsStore::kRetryUnsavedMs * 60 / 1000;
        const uint64_t idle = UnsavedNotice::showing() ? std::min<uint64_t>(director->idleFrames(), kRetryFrames)
                                                       : director->idleFrames();
        pacing.waitForNext(hostBusy ? 0 : idle);
    }
    ads.detach();
    // Whatever the record file has not taken yet is tried for a moment more,
    // and named if it still cannot be saved.
    GameSession::saveBeforeQuit();
    return 0;
}

#else

#include <cstdio>

int runDesktop(const HostOptions&) {
    std::fprintf(stderr, "mergefall: this build has no window (built without SDL2)\n");
    return 2;
}

#endif
