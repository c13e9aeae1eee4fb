// What a finger does on the play screen, turned into the player's commands.
// A touch that begins is tested against the buttons in one fixed order, so a
// touch that could mean two things always means the same one; a drag carries
// the current brick above the finger, and the frame's targeting finds the
// column under it, which the release then drops on.
#include "board/BoardRules.h"
#include "engine/EventDispatcher.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

eng::Vec2 PlayArea::brickAboveFinger(eng::Vec2 finger) { return {finger.x, finger.y + kFingerOffset * design::sy()}; }

eng::Vec2 PlayArea::fingerUnderBrick(eng::Vec2 brickAt) {
    return {brickAt.x, brickAt.y - kFingerOffset * design::sy()};
}

bool PlayArea::touchInside(const eng::Node* node) const { return node->getBoundingBox().containsPoint(location); }

bool PlayArea::onTouchBegan(eng::Touch* touch) {
    location = convertToNodeSpace(touch->getLocation());
    // The touch is claimed whatever happens, so that its move and end follow.
    if (isPauseGameOver) return true;

    // The idle current brick under the finger: a drag starts (and hammer mode ends).
    if (touchInside(currentBrick()) && lift()) return true;

    if (powerUps_.discardTakesTap(location)) {
        startDiscardVideo();
        return true;
    }

    // A level-up delay or a crush still running on the screen keeps the hammer button shut.
    const bool onHammerButton = powerUps_.hammerButtonTouched(location);
    if (onHammerButton && powerUps_.hammerIconIdle() && !powerUps_.hammerSwinging() && !powerUps_.hammerMode() &&
        !anyColumnBusy() && board_.settled()) {
        enterHammerMode();
        return true;
    }

    if (powerUps_.hammerMode()) {
        if (onHammerButton && powerUps_.hammerIconIdle()) {
            leaveHammerMode();
            return true;
        }
        if (!powerUps_.hammerSwinging() && GameRecord::hammers() >= 1) {
            for (int c = 0; c < kColumns; ++c) {
                const int top = hammerTarget(c);
                if (top >= 0 && touchInside(view_.slot(c, top))) {
                    hammer(c);
                    return true;
                }
            }
            // A miss in hammer mode is only a miss: the gift box and pause stay untouched.
            return true;
        }
    }

    if (powerUps_.giftTapped(location)) {
        tapGiftBox();
        return true;
    }

    if (hud_.pauseTapped(location)) pauseGame();
    return true;
}

void PlayArea::onTouchMoved(eng::Touch* touch) {
    if (!dragging) return;
    location = convertToNodeSpace(touch->getLocation());
    currentBrick()->setPosition(brickAboveFinger(location));
}

void PlayArea::onTouchEnded(eng::Touch* touch) {
    if (!dragging) return;
    location = convertToNodeSpace(touch->getLocation());
    letGo();
}
