#pragma once
// The desktop host's exit prompt (its "popup1"): a yes/no box drawn over the
// game. Yes ends the program; no, or the back key, goes back to the game.
// Left and Right move a focus ring between the two (it starts on no) and
// Enter or Space presses it. While it is open the game gets no input.
#include "host/OverlayCard.h"

class ExitPrompt : public OverlayCard {
public:
    using OverlayCard::OverlayCard;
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
    bool handleInput(const eng::InputEvent& in) override;
    void draw(overlay::Canvas& out) const override;
    static eng::Rect yesButton();
    static eng::Rect noButton();

private:
    bool open_ = false;
    bool quit_ = false;
    // The button the keys are on: 1 yes, 2 no (the buttons' numbers for tapped()).
    int focus_ = 2;
    bool ringShown_ = false;
};
