#include "host/ExitPrompt.h"

#include "host/OverlayDrawing.h"

namespace {

const eng::Rect kPanel{134, 372, 500, 280};

}  // namespace

eng::Rect ExitPrompt::yesButton() { return {174, 402, 190, 90}; }
eng::Rect ExitPrompt::noButton() { return {404, 402, 190, 90}; }

bool ExitPrompt::handleInput(const eng::InputEvent& in) {
    if (!open_) return false;
    using K = eng::InputEvent::Kind;
    auto hit = [&] {
        if (yesButton().containsPoint(in.location)) return 1;
        if (noButton().containsPoint(in.location)) return 2;
        return 0;
    };
    switch (in.kind) {
    case K::Down: pressed_ = hit(); break;
    case K::Move: break;
    case K::Up:
        // A button counts when the pointer went down and came up on it.
        if (pressed_ != 0 && pressed_ == hit()) {
            if (pressed_ == 1) quit_ = true;
            open_ = false;
        }
        pressed_ = 0;
        break;
    case K::Back:
        open_ = false;
        pressed_ = 0;
        break;
    }
    return true;
}

void ExitPrompt::draw(overlay::Canvas& out) const {
    if (!open_) return;
    overlay::fill(out, {0, 0, 768, 1024}, {0, 0, 0}, 0.6f);
    overlay::fill(out, kPanel, {250, 246, 238});
    overlay::text(out, *metrics_, "Leave the game?", 44, {kPanel.midX(), kPanel.maxY() - 70}, {60, 50, 40});
    const eng::Color3B ink{255, 255, 255};
    overlay::button(out, *metrics_, yesButton(), "Yes", {214, 74, 60}, ink);
    overlay::button(out, *metrics_, noButton(), "No", {70, 140, 90}, ink);
}
