#pragma once
// Where each piece of player input goes: the exit prompt first, then the ad
// stand-in and the review card, then the game's touch and key dispatch; playing keys (and a game
// pad's buttons, as the keys they stand for: host/PadMapping) become the
// keyboard's touches (KeyboardPlay). A touch the game had
// claimed when an overlay came up is ended where it last was, so no drag is
// left hanging under the overlay.
#include <map>

#include "engine/InputEvent.h"
#include "host/KeyboardPlay.h"

class AdOverlay;
class ExitPrompt;
class ReviewCard;

class InputRouter {
public:
    InputRouter(ExitPrompt* prompt, AdOverlay* ads, ReviewCard* review = nullptr)
        : prompt_(prompt), ads_(ads), review_(review), keyboard_([this](const eng::InputEvent& e) { deliver(e); }) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;
    // True when an overlay took the input; false when it is the game's (the
    // caller hands it to the engine).
    bool filter(const eng::InputEvent& in);
    // filter(), then the game's dispatch.
    void deliver(const eng::InputEvent& in);
    // Once per frame: ends the game's touches when an overlay has taken over.
    void step();
    bool overlayUp() const;
    const KeyboardPlay& keyboard() const { return keyboard_; }

private:
    ExitPrompt* prompt_;
    AdOverlay* ads_;
    ReviewCard* review_;
    KeyboardPlay keyboard_;
    std::map<int, eng::Vec2> gameTouches_;
};
