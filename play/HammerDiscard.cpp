// The rules of the two power-ups: the hammer, which crushes the top brick of a
// column, and the discard, which throws the current brick away; and the gift
// box and the pause button. What they look like is play/PowerUps.h.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/PressSteps.h"
#include "shell/ScreenFlow.h"

namespace {

using namespace rules::timing;

}  // namespace

bool PlayArea::anyColumnBusy() const { return board_.anyColumnBusy(); }

void PlayArea::leaveHammerMode() { powerUps_.leaveHammerMode(); }

void PlayArea::enterHammerMode() {
    if (GameRecord::hammers() < 1) {
        funHmrPopup();
        return;
    }
    playSound("tap button.mp3");

    bool anyBrick = false;
    bool marked[kColumns]{};
    eng::Vec2 tops[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        int n = 0;
        for (int r = 0; r < indexLast; ++r)
            if (board_.shown(c, r)) ++n;
        powerUps_.setShownCount(c, n);
        if (n > 0) {
            const int target = hammerTarget(c);
            tops[c] = view_.slot(c, target >= 0 ? target : n - 1)->getPosition();
            marked[c] = anyBrick = true;
        }
    }
    if (!anyBrick) return;
    powerUps_.enterHammerMode(tops, marked);
}

void PlayArea::crushTopBrick(int column, int row) {
    // The blow lands halfway through the swing.
    runOnScreen(eng::Sequence::create(eng::DelayTime::create(kHammerBlowSeconds),
                                      eng::CallFunc::create([] { playSound("hmr.mp3"); })));
    // On the right half the hammer comes from the left and leaves to the right, so it never covers the HUD.
    powerUps_.swingAt(view_.slotPosition(column, row), column >= 2, board_.brick(column, row),
                      [this, column, row] { showSlot(column, row, false); });

    setSlotBrick(column, row, 0);
    saveSlot(column, row, 0);
    // The slot stays taken until the blow has emptied it: a brick dropped there
    // during the swing would be saved and then hidden by the blow, a brick the
    // player no longer sees but the record still holds.
    runOnSlot(column, row, eng::DelayTime::create(PowerUps::swingSeconds()));

    const int hammers = GameRecord::minusOne(GameRecord::hammers());
    GameRecord::hammers.set(hammers);
    powerUps_.showHammers(hammers);
    leaveHammerMode();
}

void PlayArea::showDiscardsUsed(int used) { powerUps_.showDiscardsUsed(used); }

void PlayArea::restartDiscardPulse() { powerUps_.restartDiscardPulse(); }

bool PlayArea::tryDiscardDrop() {
    if (!overlapsCurrent(powerUps_.discardButton()) || !powerUps_.discardLeft() ||
        !GameRecord::tutorialDone())
        return false;

    playSound("unlock.mp3");
    const int used = GameRecord::plusOne(GameRecord::discardsUsed());
    GameRecord::discardsUsed.set(used);
    showDiscardsUsed(used);

    hideDropOutline();
    powerUps_.showDiscardGlow(false);
    currentBrickHome();
    dragging = false;
    // The discarded value is simply lost.
    cardGenrate();

    // No discard left: the button keeps inviting the player to watch a video for one.
    if (!powerUps_.discardLeft()) restartDiscardPulse();
    return true;
}

void PlayArea::startDiscardVideo() {
    leaveHammerMode();
    powerUps_.pressDiscard();
    startRewardedVideo(&PlayArea::funReward, "funReward");
}

void PlayArea::tapGiftBox() {
    playSound("tap button.mp3");
    powerUps_.pressGift();
    // A fresh screen offers a hammer first; while discards are used the offers take turns.
    if (!powerUps_.anyDiscardUsed())
        powerUps_.setGiftKind(1);
    else
        powerUps_.setGiftKind(powerUps_.giftKind() == 0 ? 1 : 0);
    scheduleOnce([this](float) { funGiftPopup(); }, kGiftPopupDelaySeconds, "funGiftPopup");
}

void PlayArea::pauseGame() {
    leaveHammerMode();
    // The pause screen may lead to a theme change; the next frame here compares the two and re-skins.
    flgBgOld = flgBg;
    flow::pause();
}
