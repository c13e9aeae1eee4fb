#include "host/ReviewCard.h"

#include <algorithm>

#include "plugins/Review.h"

eng::Rect ReviewCard::card() { return {164, 382, 440, 300}; }
// On the card's top-right corner, as on the game's popups.
eng::Rect ReviewCard::closeButton() { return {card().maxX() - 46, card().maxY() - 46, 64, 64}; }

// The observer holds this card's address and must not outlive it. Detaching has to happen in this
// destructor, because a virtual call to follow() made from the base destructor would no longer
// reach this class.
ReviewCard::~ReviewCard() { detach(); }

void ReviewCard::follow(bool on) {
    if (on) {
        plugin::Review::setShowObserver([this] { open_ = true; });
    } else {
        plugin::Review::setShowObserver(nullptr);
        // Without this an open card would keep taking input after following has ended.
        open_ = false;
    }
}

bool ReviewCard::handleInput(const eng::InputEvent& in) {
    if (!open_) return false;
    using K = eng::InputEvent::Kind;
    const bool onClose = closeButton().containsPoint(in.location);
    switch (in.kind) {
    case K::Down: tapped(in, onClose ? 1 : 0); break;
    case K::Move:
    case K::Pad: break;  // the router hands a pad's buttons on as keys
    case K::Up:
        if (tapped(in, onClose ? 1 : 0) != 0) open_ = false;
        break;
    case K::Back: open_ = false; break;
    case K::Key:
        if (in.key == eng::PlayKey::Enter || in.key == eng::PlayKey::Space) open_ = false;
        break;
    }
    return true;
}

void ReviewCard::draw(overlay::Canvas& out) const {
    if (!open_) return;
    eng::Backend& m = metrics();
    const eng::Color3B white{255, 255, 255};
    const eng::Rect r = card();
    overlay::fill(out, {0, 0, 768, 1024}, {0, 0, 0}, 0.55f);
    // The card's picture has room for its shadow round it; the title goes on
    // its ribbon, the small print in its inset (26 to 102 units up from the
    // card's bottom).
    if (!overlay::picture(out, m, "review_card_pop.png", {r.midX(), r.midY()}, r.size.width + 30, r.size.height + 30))
        overlay::fill(out, r, {59, 52, 150});
    overlay::text(out, m, "Enjoying the game?", 30, {r.midX(), r.minY() + 240}, white);
    // Five stars in the rate button's gold, drawn as the game's own star button.
    const eng::Size star = m.imageSize("rateus_button.png");
    for (int i = 0; i < 5; ++i) {
        const eng::Vec2 at{r.midX() + (i - 2) * 70.0f, r.midY() + 4};
        if (!overlay::picture(out, m, "rateus_button.png", at, 60, 60 * star.height / std::max(1.0f, star.width) * 0.76f))
            overlay::text(out, m, "*", 60, at, {255, 230, 120});
    }
    overlay::text(out, m, "Rate us - demo review prompt", 22, {r.midX(), r.minY() + 78}, white, 0.9f);
    overlay::text(out, m, "no store is opened", 20, {r.midX(), r.minY() + 48}, white, 0.8f);
    drawCloseButton(out, closeButton(), closeButton().size.width);
}
