// The player's commands on the play screen. The touch code calls them once it
// has found what a finger meant; the keys, a game pad, the demo player and the
// tests call them directly, so every way of playing plays the same rules.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

bool PlayArea::lift() {
    if (dragging || isPauseGameOver || !board_.currentIdle()) return false;
    leaveHammerMode();
    dragging = true;
    if (!GameRecord::tutorialDone()) parkHandHint();
    return true;
}

int PlayArea::aimedRow(int column) const {
    // The lowest slot without a brick shown in it, else the top one.
    for (int r = 0; r < indexLast; ++r)
        if (!board_.shown(column, r) || board_.brick(column, r) == 0) return r;
    return topRow();
}

bool PlayArea::takesCommands() const { return !gameEnded && !isPauseGameOver && shownPopup() == Popup::None; }

bool PlayArea::aim(int column) {
    if (column < 0 || column >= kColumns || !takesCommands()) return false;
    if (!dragging && !lift()) return false;
    currentBrick()->setPosition(view_.slotPosition(column, aimedRow(column)));
    return true;
}

bool PlayArea::drop(int column) {
    if (!aim(column)) return false;
    // The brick is where a finger would have carried it: the frame's targeting
    // finds its column, and the release is the one a finger makes.
    updateTargeting();
    letGo();
    return true;
}

bool PlayArea::discard() {
    if (!takesCommands() || (!dragging && !lift())) return false;
    currentBrick()->setPosition(powerUps_.discardButton()->getPosition());
    GameRecord::together([this] {
        if (!tryDiscardDrop()) failedDrop();
    });
    return true;
}

int PlayArea::hammerTarget(int column) const {
    // The highest brick the player sees, and the record holds: a brick a
    // running chain has hidden or emptied, or one a bomb is clearing, is none.
    for (int r = topRow(); r >= 0; --r) {
        const int tag = board_.brick(column, r);
        if (board_.shown(column, r) && tag != 0 && GameRecord::card(column, r) == tag) return r;
    }
    return -1;
}

bool PlayArea::hammer(int column) {
    if (!takesCommands() || !powerUps_.hammerMode() || powerUps_.hammerSwinging() || GameRecord::hammers() < 1 || column < 0 || column >= kColumns)
        return false;
    const int top = hammerTarget(column);
    if (top < 0) return false;
    GameRecord::together([&] { crushTopBrick(column, top); });
    return true;
}

bool PlayArea::answerPopup(bool yes) {
    if (offerPopup_.kind() == Popup::GiftOffer) {
        yes ? ResumeBtnGiftClicked() : cancleBtnGiftClicked();
    } else if (offerPopup_.kind() == Popup::HammerOffer) {
        yes ? ResumeBtnClicked() : cancleBtnClicked();
    } else if (levelPopup_.kind() == Popup::LevelUp) {
        GameRecord::together([this] { funClose(); });
    } else if (levelPopup_.kind() == Popup::LevelUpNoReward) {
        funClose1();
    } else {
        return false;
    }
    return true;
}
