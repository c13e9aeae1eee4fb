#include "host/ExitPrompt.h"

#include "host/OverlayDrawing.h"

namespace {

const eng::Rect kPanel{134, 372, 500, 280};
// The panel picture is 320 rows tall and shown unsqueezed round its centre,
// so its row r lies (160 - r) x 0.76 design units above the panel's middle.
// The question's inset covers rows 48 to 152: the question is centred on it.
constexpr float kPictureRows = 320, kSqueeze = 0.76f, kInsetTopRow = 48, kInsetBottomRow = 152;
constexpr float kQuestionY = (kPictureRows / 2 - (kInsetTopRow + kInsetBottomRow) / 2) * kSqueeze;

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
    case K::Key:
        ringShown_ = true;
        if (in.key == eng::PlayKey::Left || in.key == eng::PlayKey::Right) {
            focus_ = focus_ == 1 ? 2 : 1;
        } else if (in.key == eng::PlayKey::Enter || in.key == eng::PlayKey::Space) {
            if (focus_ == 1) quit_ = true;
            open_ = false;
        }
        break;
    case K::Down:
        ringShown_ = false;
        tapped(in, hit());
        break;
    case K::Move:
    case K::Pad: break;  // the router hands a pad's buttons on as keys
    case K::Up:
        if (const int button = tapped(in, hit()); button != 0) {
            if (button == 1) quit_ = true;
            open_ = false;
        }
        break;
    case K::Back:
        open_ = false;
        forgetPress();
        break;
    }
    return true;
}

void ExitPrompt::draw(overlay::Canvas& out) const {
    if (!open_) return;
    eng::Backend& m = metrics();
    overlay::fill(out, {0, 0, 768, 1024}, {0, 0, 0}, 0.6f);
    // The game's own popup look: its panel and its yes / no buttons (shown
    // squeezed to 0.76 of their height, as the game shows them). Plain boxes
    // stand in should the pictures be missing.
    const eng::Vec2 yesAt{yesButton().midX(), yesButton().midY()}, noAt{noButton().midX(), noButton().midY()};
    const bool pictures = overlay::picture(out, m, "exit_prompt_pop.png", {kPanel.midX(), kPanel.midY()}, 540, 320);
    if (!pictures) overlay::fill(out, kPanel, {250, 246, 238});
    const eng::Color3B ink = pictures ? eng::Color3B{255, 255, 255} : eng::Color3B{60, 50, 40};
    overlay::text(out, m, "Leave the game?", 44, {kPanel.midX(), kPanel.midY() + kQuestionY}, ink);
    const eng::Size yes = m.imageSize("yes_button.png"), no = m.imageSize("no_button.png");
    if (!pictures || !overlay::picture(out, m, "yes_button.png", yesAt, yes.width, yes.height * 0.76f))
        overlay::button(out, m, yesButton(), "Yes", {214, 74, 60}, {255, 255, 255});
    if (!pictures || !overlay::picture(out, m, "no_button.png", noAt, no.width, no.height * 0.76f))
        overlay::button(out, m, noButton(), "No", {70, 140, 90}, {255, 255, 255});
    if (ringShown_) overlay::focusRing(out, focus_ == 1 ? yesButton() : noButton());
}
