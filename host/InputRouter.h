#pragma once
// Where each piece of player input goes: the exit prompt first, then the ad
// stand-in, then the game's touch and key dispatch. A touch the game had
// claimed when an overlay came up is ended where it last was, so no drag is
// left hanging under the overlay.
#include <map>

#include "engine/InputEvent.h"

class AdOverlay;
class ExitPrompt;

class InputRouter {
public:
    InputRouter(ExitPrompt* prompt, AdOverlay* ads) : prompt_(prompt), ads_(ads) {}
    // True when an overlay took the input; false when it is the game's (the
    // caller hands it to the engine).
    bool filter(const eng::InputEvent& in);
    // filter(), then the game's dispatch.
    void deliver(const eng::InputEvent& in);
    // Once per frame: ends the game's touches when an overlay has taken over.
    void step();
    bool overlayUp() const;

private:
    ExitPrompt* prompt_;
    AdOverlay* ads_;
    std::map<int, eng::Vec2> gameTouches_;
};
