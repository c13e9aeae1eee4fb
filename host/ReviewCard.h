#pragma once
// The store-review prompt made visible: when the game asks for it, a small
// demo card comes up over the game, as the demo ads do. Its close button, the
// back key, Enter or Space closes it; while it is up the game gets no input.
#include <optional>

#include "engine/Backend.h"
#include "engine/InputEvent.h"
#include "host/OverlayDrawing.h"

class ReviewCard {
public:
    explicit ReviewCard(eng::Backend* metrics) : metrics_(metrics) {}
    ~ReviewCard();
    ReviewCard(const ReviewCard&) = delete;
    ReviewCard& operator=(const ReviewCard&) = delete;

    // Starts (stops) following the review prompt's requests.
    void attach();
    void detach();

    bool isOpen() const { return open_; }
    // True when the card took the input (all input, while it is up).
    bool handleInput(const eng::InputEvent& in);
    void draw(overlay::Canvas& out) const;
    static eng::Rect card();
    static eng::Rect closeButton();

private:
    eng::Backend* metrics_;
    bool attached_ = false;
    bool open_ = false;
    bool closePressed_ = false;
};
