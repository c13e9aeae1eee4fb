#pragma once
// The page's input and life events as the engine knows them: pointers
// (touch, mouse, pen) become touches in design units, mapped from the page's
// canvas onto the game area; the Escape and Backspace keys and the browser's
// back gesture become the back key; the page being hidden or shown calls the
// application's background and foreground hooks. Events arrive between
// frames, as the page delivers them.
#include <functional>

#include "engine/backend/browser/BrowserBackend.h"
#include "engine/InputEvent.h"

namespace eng::browser_input {

// Starts delivery. Pointers and the back key go to `onInput` (the host's
// overlays see them first; it hands them on to the game). onVisibility (may
// be empty) runs after the application's hook, with true when the page was
// hidden and false when it came back.
void install(BrowserBackend* backend, std::function<void(const InputEvent&)> onInput,
             std::function<void(bool hidden)> onVisibility);
// Runs before each piece of input is delivered (the host catches up on the
// frames it slept through).
void beforeInput(std::function<void()> hook);

}  // namespace eng::browser_input
