#include "engine/backend/browser/BrowserInput.h"

#include <emscripten/emscripten.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/backend/browser/BrowserGlue.h"

namespace {

std::function<void(bool)>& visibilityObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

std::function<void()>& inputHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(const eng::InputEvent&)>& inputHandler() {
    static std::function<void(const eng::InputEvent&)> handler;
    return handler;
}

// Not owned: the backend has to outlive the page's pointer events, which use it to map their
// points.
eng::BrowserBackend*& screen() {
    static eng::BrowserBackend* backend = nullptr;
    return backend;
}

void aboutToDeliver() {
    if (inputHook()) inputHook()();
}

// The handler replaces the dispatcher, so an event it does not hand on never reaches the game.
void deliver(const eng::InputEvent& in) {
    aboutToDeliver();
    if (inputHandler())
        inputHandler()(in);
    else
        eng::Director::getInstance()->getEventDispatcher()->deliver(in);
}

bool& pageHidden() {
    static bool hidden = false;
    return hidden;
}

}  // namespace

namespace eng::browser_input {

void install(BrowserBackend* backend, std::function<void(const InputEvent&)> onInput,
             std::function<void(bool hidden)> onVisibility) {
    // Everything is stored before the page is told to start, so the first event already finds its
    // receivers.
    screen() = backend;
    inputHandler() = std::move(onInput);
    visibilityObserver() = std::move(onVisibility);
    mf_input_install();
}

void beforeInput(std::function<void()> hook) { inputHook() = std::move(hook); }

}  // namespace eng::browser_input

// Called by browser_backend.js with the point in pixels of the page's
// canvas. phase: 0 began, 1 moved, 2 ended.
extern "C" EMSCRIPTEN_KEEPALIVE void mf_on_pointer(int phase, int id, float x, float y) {
    if (!screen()) return;
    using K = eng::InputEvent::Kind;
    deliver({phase == 0 ? K::Down : phase == 1 ? K::Move : K::Up, id, screen()->toDesign(x, y)});
}

extern "C" EMSCRIPTEN_KEEPALIVE void mf_on_back() { deliver({eng::InputEvent::Kind::Back, 0, {}}); }

// A playing key (the engine's PlayKey, numbered as it lists them).
extern "C" EMSCRIPTEN_KEEPALIVE void mf_on_key(int key) {
    if (key < 0 || key > static_cast<int>(eng::PlayKey::P)) return;
    deliver({eng::InputEvent::Kind::Key, 0, {}, static_cast<eng::PlayKey>(key)});
}

extern "C" EMSCRIPTEN_KEEPALIVE void mf_on_visibility(int hidden) {
    const bool now = hidden != 0;
    // The page can report the same state twice (pagehide after visibilitychange).
    if (now == pageHidden()) return;
    // Stored before the hooks run, so a repeated report arriving during them is dropped.
    pageHidden() = now;
    aboutToDeliver();
    if (auto* app = eng::Application::getInstance()) {
        if (now)
            app->applicationDidEnterBackground();
        else
            app->applicationWillEnterForeground();
    }
    if (visibilityObserver()) visibilityObserver()(now);
}
