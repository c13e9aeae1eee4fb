#pragma once
// The store-review prompt made visible: when the game asks for it, a small
// demo card comes up over the game, as the demo ads do. Its close button, the
// back key, Enter or Space closes it; while it is up the game gets no input.
#include "host/OverlayCard.h"

// Follows the review prompt's requests between attach() and detach().
class ReviewCard : public OverlayCard {
public:
    using OverlayCard::OverlayCard;
    ~ReviewCard() override;

    bool isOpen() const { return open_; }
    bool handleInput(const eng::InputEvent& in) override;
    void draw(overlay::Canvas& out) const override;
    static eng::Rect card();
    static eng::Rect closeButton();

private:
    void follow(bool on) override;

    bool open_ = false;
};
