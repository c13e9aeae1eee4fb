#pragma once
// The first screen: a full-screen splash picture for 1.5 s, then the main
// menu. No buttons, no touches, and the back key does nothing here.
#include "engine/Sprite.h"
#include "screens/MenuScreen.h"

class SplaceScreen : public MenuScreen<SplaceScreen, "SplaceScreen"> {
public:
    // The pictures it shows: without them the game cannot start; a host may
    // have them decoded while it opens its window.
    static Pictures pictures();
    bool init();
    // Replaces the running scene with a new main menu, without a transition.
    void newGame();

    static constexpr float kShowSeconds = 1.5f;

private:
    eng::Sprite* back_ = nullptr;
    eng::Sprite* front_ = nullptr;
};
