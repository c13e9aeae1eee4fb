// The end of a game. The per-frame stuck test only suspects it; a second look a
// second later decides, so a hammer or a discard used in that second saves the
// game. Otherwise the board collapses row by row and the game-over screen follows.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

void PlayArea::gameOver() {
    using namespace rules::timing;
    const int top = topRow();
    if (!boardStuck()) {
        scheduleUpdate(eng::UpdateDue::OnChange);
        return;
    }

    const float stdY = design::stdScaleY();
    playSound("finish.mp3");
    // Nothing may be picked up any more.
    dragging = true;
    gameEnded = true;
    unscheduleUpdate();

    runOnCurrent(eng::Sequence::create(eng::DelayTime::create(kEndBricksShrinkDelaySeconds),
                                       eng::ScaleTo::create(kEndBrickShrinkSeconds, 0, stdY)));
    nextBrick()->runAction(eng::Sequence::create(eng::DelayTime::create(kEndNextShrinkDelaySeconds),
                                                 eng::ScaleTo::create(kEndBrickShrinkSeconds, 0, stdY)));

    // The game-over screen switches input back on when it is built.
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    setKeypadEnabled(false);

    // Every slot bursts, empty or not: the top row first, the bottom row last.
    for (int c = 0; c < kColumns; ++c) {
        for (int r = top; r >= 0; --r) {
            const float delay = kEndBottomRowBurstSeconds - kEndRowStaggerSeconds * static_cast<float>(r);
            runOnSlot(c, r,
                      eng::Sequence::create(eng::DelayTime::create(delay),
                                            eng::ScaleTo::create(kEndSlotShrinkSeconds, 0, stdY), hideSlotAction(c, r)));
            runOnScreen(eng::Sequence::create(eng::DelayTime::create(delay),
                                              eng::CallFunc::create([this, c, r] { ParticleReset(c, r); })));
        }
    }

    runOnScreen(eng::Sequence::create(eng::DelayTime::create(kEndToGameOverSeconds),
                                      eng::CallFunc::create([] { flow::gameOver(); })));
}
