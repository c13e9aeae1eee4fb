// What a touch does when it begins on the play screen, and the two power-ups:
// the hammer, which crushes the top brick of a column, and the discard, which
// throws the current brick away. The buttons are tested in one fixed order so
// that a touch that could mean two things always means the same one.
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


constexpr float kFullDiscardFill = 100;

// The hammer swings down and back up again: 19 frames there, the same 19 back.
eng::Animation hammerSwing() {
    eng::Animation swing;
    swing.delayPerUnit = kHammerSwingFrameSeconds;
    for (int f = 1; f <= kHammerSwingFrames; ++f) swing.frames.push_back(eng::format("hammer_use_%d.png", f));
    for (int f = kHammerSwingFrames; f >= 1; --f) swing.frames.push_back(eng::format("hammer_use_%d.png", f));
    return swing;
}

// The splinters of the crushed brick, in its own colour.
eng::Animation crushSplinters(int exponent) {
    eng::Animation effect;
    effect.delayPerUnit = kCrushFrameSeconds;
    for (int f = 1; f <= kCrushFrames; ++f) effect.frames.push_back(eng::format("effect_%d_%d.png", exponent, f));
    return effect;
}

}  // namespace

bool PlayArea::anyColumnBusy() const { return board_.anyColumnBusy(); }

void PlayArea::leaveHammerMode() {
    hammerHintLabel->setVisible(false);
    hammerGlow->setVisible(false);
    for (auto* marker : columnMarker) marker->setPosition(design::parkingPosition());
    hammerMode = false;
}

void PlayArea::enterHammerMode() {
    if (GameRecord::hammers() < 1) {
        funHmrPopup();
        return;
    }
    playSound("tap button.mp3");

    const float sy = design::sy();
    bool anyBrick = false;
    for (int c = 0; c < kColumns; ++c) {
        int n = 0;
        for (int r = 0; r < indexLast; ++r)
            if (board_.shown(c, r)) ++n;
        filledCount[c] = n;
        if (n > 0) {
            const int target = hammerTarget(c);
            const eng::Vec2 top = view_.slot(c, target >= 0 ? target : n - 1)->getPosition();
            columnMarker[c]->setPosition(top.x, top.y + 55 * sy);
            anyBrick = true;
        }
    }
    if (!anyBrick) return;

    hammerHintLabel->setVisible(true);
    hammerGlow->setVisible(true);
    hammerMode = true;
    hammerIcon->runAction(eng::Sequence::create(eng::ScaleTo::create(design::kPressStepSeconds, design::kPressedFactor),
                                                eng::ScaleTo::create(design::kPressStepSeconds, 1.0f),
                                                eng::DelayTime::create(kPressRestSeconds)));
}

void PlayArea::crushTopBrick(int column, int row) {
    const float sx = design::sx(), sy = design::sy();
    hammerMode = false;

    // The blow lands halfway through the swing.
    runAction(eng::Sequence::create(eng::DelayTime::create(kHammerBlowSeconds),
                                    eng::CallFunc::create([] { playSound("hmr.mp3"); })));

    // On the right half the hammer comes from the left and leaves to the right, so it never covers the HUD.
    const bool mirrored = column >= 2;
    const float side = mirrored ? -1.0f : 1.0f;
    const eng::Vec2 at = view_.slotPosition(column, row);
    flyingHammer->setFlippedX(mirrored);
    flyingHammer->runAction(eng::Sequence::create(
        eng::Place::create({at.x + side * 100 * sx, at.y + 20 * sy}), eng::Animate::create(hammerSwing()),
        eng::CallFunc::create([this, column, row] { showSlot(column, row, false); }),
        eng::MoveBy::create(kHammerLeaveSeconds, {-side * 1000 * sx, 0})));

    crushEffect->runAction(eng::Sequence::create(
        eng::Place::create({at.x, at.y + 20 * sy}), eng::DelayTime::create(kCrushStartSeconds),
        eng::ScaleTo::create(0, sx, design::stdScaleY()), eng::Animate::create(crushSplinters(board_.brick(column, row))),
        eng::ScaleTo::create(0, 0)));

    setSlotBrick(column, row, 0);
    saveSlot(column, row, 0);
    // The slot stays taken until the blow has emptied it: a brick dropped there
    // during the swing would be saved and then hidden by the blow, a brick the
    // player no longer sees but the record still holds.
    const eng::Animation swing = hammerSwing();
    runOnSlot(column, row, eng::DelayTime::create(swing.delayPerUnit * static_cast<float>(swing.frames.size())));

    const int hammers = GameRecord::minusOne(GameRecord::hammers());
    GameRecord::hammers.set(hammers);
    hammerCountLabel->setString(eng::format("%d", hammers));
    if (hammers <= 0) {
        hammerVideoBadge->setScale(1);
        hammerCountLabel->setScale(0);
    }
    leaveHammerMode();
}

void PlayArea::showDiscardsUsed(int used) {
    discardCounterLabel->setString(eng::format("%d/2", used));
    discardFill->setPercentage(rules::kDiscardFillPercentPerUse * static_cast<float>(used));
}

void PlayArea::restartDiscardPulse() {
    discardButton->stopAllActions();
    startDiscardPulse();
}

bool PlayArea::tryDiscardDrop() {
    if (!overlapsCurrent(discardButton) || discardFill->getPercentage() >= kFullDiscardFill ||
        !GameRecord::tutorialDone())
        return false;

    playSound("unlock.mp3");
    const int used = GameRecord::plusOne(GameRecord::discardsUsed());
    GameRecord::discardsUsed.set(used);
    showDiscardsUsed(used);

    hideDropOutline();
    discardGlow->setVisible(false);
    currentBrickHome();
    dragging = false;
    // The discarded value is simply lost.
    cardGenrate();

    // No discard left: the button keeps inviting the player to watch a video for one.
    if (discardFill->getPercentage() == kFullDiscardFill) restartDiscardPulse();
    return true;
}

void PlayArea::startDiscardVideo() {
    leaveHammerMode();
    discardFill->runAction(design::pressSteps(kPressRestSeconds));
    startRewardedVideo(&PlayArea::funReward, "funReward");
}

void PlayArea::tapGiftBox() {
    playSound("tap button.mp3");
    giftBox->setOpacity(254);
    giftBox->runAction(eng::Sequence::create(design::pressSteps(kPressRestSeconds), eng::FadeTo::create(0, 255)));
    // A fresh screen offers a hammer first; while discards are used the offers take turns.
    if (discardFill->getPercentage() == 0)
        giftKind = 1;
    else
        giftKind = giftKind == 0 ? 1 : 0;
    scheduleOnce([this](float) { funGiftPopup(); }, kGiftPopupDelaySeconds, "funGiftPopup");
}

void PlayArea::pauseGame() {
    leaveHammerMode();
    // The pause screen may lead to a theme change; the next frame here compares the two and re-skins.
    flgBgOld = flgBg;
    flow::pause();
}
