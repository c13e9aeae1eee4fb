#pragma once
// The desktop host's exit prompt (its "popup1"): a yes/no box drawn over the
// game. Yes ends the program; no, or the back key, goes back to the game.
// Left and Right move a focus ring between the two (it starts on no) and
// Enter or Space presses it. While it is open the game gets no input.
#include <vector>

#include "engine/Backend.h"
#include "engine/InputEvent.h"
#include "host/OverlayDrawing.h"

class ExitPrompt {
public:
    explicit ExitPrompt(eng::Backend* metrics) : metrics_(metrics) {}
    void open() {
        open_ = true;
        focus_ = 2;
    }
    bool isOpen() const { return open_; }
    bool quitChosen() const { return quit_; }
    // The yes, once: a host that stays (a web page) asks again next time.
    bool consumeQuit() {
        const bool q = quit_;
        quit_ = false;
        return q;
    }
    // True when the prompt took the input (always, while it is open).
    bool handleInput(const eng::InputEvent& in);
    void draw(overlay::Canvas& out) const;
    static eng::Rect yesButton();
    static eng::Rect noButton();

private:
    eng::Backend* metrics_;
    bool open_ = false;
    bool quit_ = false;
    // Which button the pointer went down on: 0 none, 1 yes, 2 no.
    int pressed_ = 0;
    int focus_ = 2;  // the button the keys are on, as pressed_
    bool ringShown_ = false;
};
