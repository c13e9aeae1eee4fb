#pragma once
// The page's input and life events as the engine knows them: pointers
// (touch, mouse, pen) become touches in design units, the Escape key and the
// browser's back gesture become the back key, and the page being hidden or
// shown calls the application's background and foreground hooks. Events
// arrive between frames, as the page delivers them.
#include <functional>

namespace eng::browser_input {

// Starts delivery. onVisibility (may be empty) runs after the application's
// hook, with true when the page was hidden and false when it came back.
void install(std::function<void(bool hidden)> onVisibility);
// Runs before each piece of input is delivered (the host catches up on the
// frames it slept through).
void beforeInput(std::function<void()> hook);

}  // namespace eng::browser_input
