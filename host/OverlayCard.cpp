/*
 * Holds the press tracking, plug-in following and close button that overlay cards share.
 */
#include "host/OverlayCard.h"

#include <algorithm>

void OverlayCard::attach() {
    follow(true);
    attached_ = true;
}

// Detaching a card never attached leaves its plug-in's listener alone.
void OverlayCard::detach() {
    if (attached_) follow(false);
    attached_ = false;
}

int OverlayCard::tapped(const eng::InputEvent& in, int under) {
    using K = eng::InputEvent::Kind;
    if (in.kind == K::Down) {
        pressed_ = under;
    } else if (in.kind == K::Up) {
        // Down on button 1 and up on button 2 gives 0, as does a press that began off every
        // button.
        const int tap = pressed_ != 0 && pressed_ == under ? pressed_ : 0;
        pressed_ = 0;
        return tap;
    }
    return 0;
}

void OverlayCard::drawCloseButton(overlay::Canvas& out, const eng::Rect& r, float width) const {
    eng::Backend& m = metrics();
    const eng::Size pic = m.imageSize("close_button.png");
    // At width 50, a 100 by 100 picture is drawn 38 high; max avoids dividing by a zero width.
    if (!overlay::picture(out, m, "close_button.png", {r.midX(), r.midY()}, width,
                          width * pic.height / std::max(1.0f, pic.width) * 0.76f))
        overlay::button(out, m, r, "X", {240, 240, 240}, {40, 40, 40});
}
