// The game in a web page: the record in the browser's storage, the browser
// backend and host, the launch, and a frame loop on the page's repaints.
// main() runs once the page has loaded every asset (asset_preload.js) and
// returns at once; the page keeps calling the loop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/backend/browser/BrowserBackend.h"
#include "engine/backend/browser/BrowserInput.h"
#include "engine/backend/browser/BrowserStoreBackend.h"
#include "host/browser/BrowserPageGlue.h"
#include "host/browser/BrowserPlatform.h"
#include "host/browser/FramePacer.h"
#include "host/browser/PageSession.h"
#include "plugins/Review.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRandom.h"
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

// ?seed=N makes a visit repeatable, as --seed does for the runners.
void seedFromPage() {
    char* raw = mf_page_seed();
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

// While nothing is due the page is not repainted for the game: the loop waits
// on a timer until the next frame with work instead of on every repaint.
bool& sleeping() {
    static bool asleep = false;
    return asleep;
}

void tick() {
    const int due = pacer().framesDue(emscripten_get_now());
    auto* director = eng::Director::getInstance();
    for (int i = 0; i < due; ++i) {
        // Only the last frame of a burst is drawn; the page shows one anyway.
        backend().setDrawing(i == due - 1);
        director->mainLoop();
    }
    const uint64_t idle = director->idleFrames();
    if (idle >= 2) {
        const int frames = static_cast<int>(std::min<uint64_t>(idle, 60));
        pacer().sleepThrough(frames);
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                        static_cast<int>(std::floor((frames + 1) * FramePacer::kFrameMs)));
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

int main() {
    seedFromPage();
    eng::SettingsStore::install(eng::BrowserStoreBackend::open());

    auto* director = eng::Director::getInstance();
    director->setBackend(&backend());
    static BrowserPlatform host;
    eng::Platform::setHost(&host);
    plugin::Simulation::reset();
    plugin::Review::setShowObserver([] { mf_review_card(); });

    // The page loads the game: the application object comes to be and launches.
    mergefall_app_init();
    eng::Application::getInstance()->applicationDidFinishLaunching();
    page_session::launched(director->frames());

    eng::browser_input::install([](bool hidden) {
        if (!hidden) pacer().restart();
    });
    eng::browser_input::beforeInput(wake);
    emscripten_set_main_loop(tick, 0, 0);
    mf_page_ready();
    return 0;
}
