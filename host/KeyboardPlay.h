#pragma once
// Playing with the keyboard (and, through press(), a game pad): on the play
// screen the keys give the play screen's own commands, the ones a finger's
// touches become, so the rules see the same moves whatever plays.
//
// On the play screen: Left and Right (or 1 to 4) hold the current brick over a
// column, where a finger dragging it there would hold it (the screen's drop
// outline shows the landing slot); Down, Space or Enter drops it there. H taps
// the hammer button; in hammer mode Left and Right choose a column's top brick
// (a ring marks it) and Enter crushes it. D discards the brick, P taps the
// pause button.
//
// On the menu screens and the play screen's popups: Left and Right move a
// focus ring over the buttons, and Enter (or Space) taps the one it is on.
// The ring shows from the first key on and hides when the mouse or a finger
// is used.
#include <functional>
#include <optional>
#include <string>

#include "engine/InputEvent.h"
#include "host/OverlayDrawing.h"

class PlayArea;
struct PlaySnapshot;
namespace eng {
class Node;
class Scene;
}  // namespace eng

class KeyboardPlay {
public:
    using Deliver = std::function<void(const eng::InputEvent&)>;
    // The keys' own touch id, apart from the mouse's (0), the fingers' (1..)
    // and the demo player's.
    static constexpr int kTouchId = 80;

    // `deliver` hands a touch to the game the way the pointer's are handed.
    explicit KeyboardPlay(Deliver deliver) : deliver_(std::move(deliver)) {}

    // One key (or the pad button standing for it).
    void press(eng::PlayKey key);
    // The mouse or a finger was used: the ring hides until the next key.
    void pointerUsed() { ringShown_ = false; }
    // The focus ring, in design units: nothing while hidden or with nothing to focus.
    std::optional<eng::Rect> ring() const;
    void draw(overlay::Canvas& out) const;

private:
    void onPlayScreen(PlayArea& area, eng::PlayKey key);
    void onButtons(eng::Scene* scene, eng::PlayKey key);
    void hover(PlayArea& area, int column);
    void letGo(PlayArea& area);
    void tap(eng::Vec2 at);
    void chooseHammerColumn(const PlaySnapshot& play, int step);
    // Keeps what the keys hold in step with the screen (a drag the game
    // ended, a screen that changed).
    void sync(eng::Scene* scene, const PlaySnapshot* play);
    const eng::Node* focusedButton(eng::Scene* scene) const;

    Deliver deliver_;
    bool ringShown_ = false;
    std::string screen_;         // the screen the state below belongs to
    const eng::Node* focus_ = nullptr;  // the focused button, if still on screen
    bool holding_ = false;       // the keys hold the current brick
    int column_ = -1;            // the column the held brick is over
    int hammerColumn_ = -1;      // the column whose top brick the hammer would crush
};
