#pragma once
// What every card the host lays over the game has in common: it measures its
// pictures and texts with the backend, takes all input while it is up, and
// counts a button as tapped only when the pointer went down and came up on it.
// A card that comes up at a plug-in's request (an ad, the review prompt)
// follows those requests between attach() and detach().
#include "engine/Backend.h"
#include "engine/InputEvent.h"
#include "host/OverlayDrawing.h"

class OverlayCard {
public:
    explicit OverlayCard(eng::Backend* metrics) : metrics_(metrics) {}
    virtual ~OverlayCard() = default;
    OverlayCard(const OverlayCard&) = delete;
    OverlayCard& operator=(const OverlayCard&) = delete;

    // True when the card took the input (all input, while it is up).
    virtual bool handleInput(const eng::InputEvent& in) = 0;
    virtual void draw(overlay::Canvas& out) const = 0;

    // Starts (stops) following the plug-in's requests; detaching takes the card down.
    void attach();
    void detach();

protected:
    eng::Backend& metrics() const { return *metrics_; }
    // Which button (numbered from 1; 0 is none) the pointer event taps, given
    // the one under the pointer: on the pointer's coming up, the one it went
    // down on if it is still over it.
    int tapped(const eng::InputEvent& in, int under);
    void forgetPress() { pressed_ = 0; }
    // The game's close button picture centred in r, `width` across and at 0.76
    // of its height; a plain box with an X should the picture be missing.
    void drawCloseButton(overlay::Canvas& out, const eng::Rect& r, float width) const;
    // A card that follows a plug-in starts (on) and stops (off) listening to it.
    virtual void follow(bool) {}

private:
    eng::Backend* metrics_;
    int pressed_ = 0;
    bool attached_ = false;
};
