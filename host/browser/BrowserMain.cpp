// The game in a web page: the record in the browser's storage, the browser
// backend and host, the simulated ad networks with the desktop's demo
// advertisements, its exit prompt and its review card drawn over the game, the launch, and a
// frame loop on the page's repaints. main() runs once the page has the files
// the program reads (asset_preload.js; the pictures follow) and returns at
// once; the page keeps calling the loop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/backend/browser/BrowserBackend.h"
#include "engine/backend/browser/BrowserInput.h"
#include "engine/backend/browser/BrowserStoreBackend.h"
#include "host/AdOverlay.h"
#include "host/AdsServing.h"
#include "host/DemoPlayer.h"
#include "host/ExitPrompt.h"
#include "host/InputRouter.h"
#include "host/OverlayDrawing.h"
#include "host/ReviewCard.h"
#include "host/ScreenLookup.h"
#include "host/UnsavedNotice.h"
#include "host/browser/BrowserPageGlue.h"
#include "host/browser/BrowserPlatform.h"
#include "host/browser/FramePacer.h"
#include "host/browser/PageSession.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRandom.h"
#include "shell/Globals.h"
#include "shell/MotionSetting.h"
#include "app/NativeEntry.h"

namespace {

eng::BrowserBackend& backend() {
    static eng::BrowserBackend b;
    return b;
}

FramePacer& pacer() {
    static FramePacer p;
    return p;
}

// What the host shows over the game, as on the desktop.
struct Overlays {
    ExitPrompt prompt{&backend()};
    AdOverlay ads{&backend()};
    ReviewCard review{&backend()};
    InputRouter router{&prompt, &ads, &review};
    UnsavedNotice unsaved{&backend()};
    overlay::Canvas onTop;
};

Overlays& overlays() {
    static Overlays o;
    return o;
}

// The "ads" parameter of the address picks the networks that can serve,
// as --ads does on the desktop.
void adsFromPage() {
    std::string list = "admob,unity";
    if (char* raw = mf_page_param("ads")) {
        list = raw;
        std::free(raw);
    }
    std::string error;
    if (!applyAdsServing(list, &error, "?ads")) {
        std::fprintf(stderr, "mergefall: %s; playing with admob,unity\n", error.c_str());
        applyAdsServing("admob,unity", &error);
    }
}

// ?seed=N makes a visit repeatable, as --seed does for the runners.
void seedFromPage() {
    char* raw = mf_page_param("seed");
    if (!raw) return;
    const std::string text(raw);
    std::free(raw);
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || text[0] == '+' || errno != 0 || *end != '\0') {
        std::fprintf(stderr, "mergefall: ignoring seed '%s' (a whole number from 0 to 2^64-1)\n", text.c_str());
        return;
    }
    game_random::seed(v);
}

// The built-in player, when the page's automation asked for it (never a player's page).
std::unique_ptr<DemoPlayer>& demo() {
    static std::unique_ptr<DemoPlayer> player;
    return player;
}

// While nothing is due the page is not repainted for the game: the loop waits
// on a timer until the next frame with work instead of on every repaint.
bool& sleeping() {
    static bool asleep = false;
    return asleep;
}

// The page's own notices (a new version, on the main menu) follow the screen on top.
void tellScreen() {
    static std::string shown;
    const eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    const std::string name = running ? running->getName() : "";
    if (name == shown) return;
    shown = name;
    mf_screen_shown(name.c_str());
}

// The page fetches in the order of need: it learns the theme once the
// record is read, and that a game has started, when the first one does.
// The rest comes for the offline copy once the first game is over, or left
// for the menu, or has gone on for two minutes: before then the page fetches
// only what the game shows (a first visit stays light on a phone's line).
void followLoading() {
    static int stage = 1;
    static uint64_t startedAt = 0;
    auto* director = eng::Director::getInstance();
    if (stage >= 3) return;
    const eng::Scene* running = director->getRunningScene();
    if (stage == 1 && screen_lookup::playAreaOf(running)) {
        stage = 2;
        startedAt = director->frames();
        backend().loadingStage(2, flgBg, design::themePictureIndex());
    }
    const bool over = running && (running->getName() == "GameOver" || running->getName() == "MainScreen");
    if (stage == 2 && (over || director->frames() - startedAt >= 120 * 60)) {
        stage = 3;
        backend().loadingStage(3, flgBg, design::themePictureIndex());
    }
}

// The splash stays up, with the game's clock, until the screen after it can
// be drawn whole (the page fetches the pictures its sprites show first), so
// the first tap lands on a drawn menu. Later screens open at once (a fade, or
// small pictures that follow within moments): a tap is answered at once.
bool screenWaits() {
    auto* director = eng::Director::getInstance();
    const eng::Scene* running = director->getRunningScene();
    return running && running->getName() == "SplaceScreen" && director->hasPendingSceneChange() &&
           backend().picturesAwaited();
}

void tick() {
    const int offered = pacer().framesDue(emscripten_get_now());
    const int due = screenWaits() ? 0 : offered;
    // The layers' animations go by the page's clock: after lost time they start again from the game's.
    if (pacer().takeDropped()) backend().restartLayers();
    auto* director = eng::Director::getInstance();
    Overlays& o = overlays();
    for (int i = 0; i < due; ++i) {
        // A screen asked for in this burst waits too (the page shows the frame before).
        if (i > 0 && screenWaits()) break;
        // Only the last frame of a burst is drawn; the page shows one anyway.
        const bool last = i == due - 1;
        o.ads.step(FramePacer::kFrameMs / 1000);
        o.router.step();
        if (demo()) demo()->step();
        if (last) {
            o.onTop.clear();
            o.router.keyboard().draw(o.onTop);
            o.ads.draw(o.onTop);
            o.review.draw(o.onTop);
            o.prompt.draw(o.onTop);
            o.unsaved.draw(o.onTop);
        }
        backend().setDrawing(last);
        director->mainLoop();
        eng::SettingsStore::get()->retryUnsaved();
    }
    if (o.prompt.consumeQuit()) mf_leave_page();
    followLoading();
    tellScreen();
    // What the host shows over the game (an ad's countdown), the built-in
    // player, the splash waiting for the menu's pictures or the page's loading
    // screen waiting for a screen's pictures keeps the loop awake.
    // So do changes the browser's storage refused: they are tried again.
    constexpr uint64_t kRetryFrames = eng::SettingsStore::kRetryUnsavedMs * 60 / 1000;
    uint64_t idle = o.router.overlayUp() || demo() || screenWaits() || backend().loadingShown() ? 0 : director->idleFrames();
    if (UnsavedNotice::showing()) idle = std::min(idle, kRetryFrames);
    if (idle >= 2) {
        const int frames = static_cast<int>(std::min<uint64_t>(idle, 60));
        pacer().sleepThrough(frames);
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::floor(pacer().sleepMs(frames + 1))));
        sleeping() = true;
    } else if (sleeping()) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        sleeping() = false;
    }
}

// Input (or the page coming back) while asleep: the frames slept through run
// first, so the game sees the input at the frame it came in; then the loop
// goes back to the page's repaints at once.
void wake() {
    if (!sleeping()) return;
    const int late = pacer().catchUp(emscripten_get_now());
    auto* director = eng::Director::getInstance();
    backend().setDrawing(false);
    for (int i = 0; i < late; ++i) director->mainLoop();
    backend().setDrawing(true);
    sleeping() = false;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();
}

}  // namespace

// What the host shows over the game, for the page's scripts
// (window.mergefall.overlay()). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mf_overlay() {
    static std::string text;
    Overlays& o = overlays();
    text = std::string("{\"exitPrompt\":") + (o.prompt.isOpen() ? "true" : "false") +
           ",\"reviewCard\":" + (o.review.isOpen() ? "true" : "false") + ",\"ad\":";
    const plugin::Presentation* ad = o.ads.active() ? plugin::Simulation::presenting() : nullptr;
    if (!ad) {
        text += "null";
    } else {
        text += std::string("{\"network\":\"") + plugin::networkName(ad->network) + "\",\"placement\":\"" +
                ad->placement + "\",\"rewarded\":" + (ad->rewarded ? "true" : "false") +
                ",\"closable\":" + (o.ads.closeButton() ? "true" : "false") + "}";
    }
    text += std::string(",\"banner\":") + (plugin::Simulation::bannerShown() ? "true" : "false") + "}";
    return text.c_str();
}

// For the page's automation only (browser_host.js offers it to a page driven
// by automation, never to a player's): the game's clock `rate` times faster
// than the page's, in the same frames of 1/60 s, and with `play` the
// built-in player playing whole games by touch as the desktop's demo does
// (without, it stops).
extern "C" EMSCRIPTEN_KEEPALIVE void mf_automation(int rate, int play) {
    pacer().setRate(rate);
    if (!play) demo().reset();
    if (play && !demo()) {
        demo() = std::make_unique<DemoPlayer>([](const eng::InputEvent& e) { overlays().router.deliver(e); },
                                              DemoPlayer::kFastPace, &overlays().ads);
        wake();
    }
}

// Drops the built-in player made and games it finished; -1 without it.
extern "C" EMSCRIPTEN_KEEPALIVE int mf_demo_drops() { return demo() ? demo()->dropsPlayed() : -1; }
extern "C" EMSCRIPTEN_KEEPALIVE int mf_demo_games() { return demo() ? demo()->gamesOver() : -1; }

int main() {
    seedFromPage();
    eng::SettingsStore::install(eng::BrowserStoreBackend::open());

    auto* director = eng::Director::getInstance();
    director->setBackend(&backend());
    Overlays& o = overlays();
    static BrowserPlatform host(&o.prompt);
    eng::Platform::setHost(&host);
    plugin::Simulation::reset();
    adsFromPage();
    o.ads.attach();
    o.review.attach();
    backend().setOverlay(&o.onTop.commands);

    motion_setting::setReduced(mf_prefers_reduced_motion() != 0);
    // The page loads the game: the application object comes to be and launches.
    mergefall_app_init();
    eng::Application::getInstance()->applicationDidFinishLaunching();
    page_session::launched(director->frames());
    // The record is read: the page fetches the menu's pictures (asked for
    // by the first screen) and then this theme's.
    backend().loadingStage(1, flgBg, design::themePictureIndex());

    eng::browser_input::install(
        &backend(), [](const eng::InputEvent& in) { overlays().router.deliver(in); },
        [](bool hidden) {
            if (!hidden) pacer().restart();
        });
    eng::browser_input::beforeInput(wake);
    // The splash's time runs from the page's start (the page's loading
    // screen shows meanwhile), two seconds at the most; it still ends only
    // once the menu's pictures are in (screenWaits).
    pacer().startFrom(0, 120);
    emscripten_set_main_loop(tick, 0, 0);
    mf_page_ready();
    return 0;
}
