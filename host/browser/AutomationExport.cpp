// The automation dump offered to the page's scripts (window.mergefall.dump()
// in browser_host.js): the same JSON the headless runner prints.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/backend/browser/BrowserGlue.h"
#include "host/StateDump.h"
#include "host/browser/PageSession.h"

// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mf_dump() {
    static std::string text;
    DumpContext context;
    context.framesSinceLaunch = page_session::framesSinceLaunch();
    text = state_dump::json(context);
    // The page's own: how many of its drawing, layer, sound or storage calls failed and were skipped.
    if (!text.empty() && text.back() == '}')
        text.insert(text.size() - 1, ",\"pageFaults\":" + std::to_string(mf_page_faults()));
    return text.c_str();
}

// -1 before the launch.
extern "C" EMSCRIPTEN_KEEPALIVE double mf_frames_since_launch() {
    const auto frames = page_session::framesSinceLaunch();
    return frames ? static_cast<double>(*frames) : -1;
}
