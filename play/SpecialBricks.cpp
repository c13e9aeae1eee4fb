// What the special bricks do when they are dropped: the wild card raises a
// column's top brick one step, the bomb clears its column from where it lands
// down to the bottom, the hammer brick becomes one more hammer. None of them
// stays on the board.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {

using namespace rules::timing;


}  // namespace

void PlayArea::wildCardOntoEmptyColumn(int c) {
    eng::Sprite* bottom = view_.slot(c, 0);
    playSound("push.mp3");
    landingJump(c, 0);
    setSlotBrick(c, 0, 1);
    view_.dustPuff(c, 0);
    saveSlot(c, 0, 1);
    bottom->setTexture("big_bricks_1.png");
    showSlot(c, 0, true);
    currentBrickHome();
    cardGenrate();
    hideDropOutline();
    dragging = false;
}

void PlayArea::wildCardOntoColumn(int c) {
    playSound("push.mp3");
    const int m = board_.mergeRow(c) - 1;
    board_.setMergeRow(c, m);
    eng::Sprite* top = view_.slot(c, m);
    const int raised = board_.brick(c, m) + 1;
    setSlotBrick(c, m, raised);
    landingJump(c, m);
    view_.dustPuff(c, m);
    if (raised == kTag2048) {
        clear2048WildCard(c, m);
    } else {
        saveSlot(c, m, raised);
        top->setTexture(eng::format("big_bricks_%d.png", raised));
    }
    // After a clearance the tag is 0 and this adds 1.
    addScore(static_cast<float>(rules::brickValue(board_.brick(c, m))));
    scoreCommon();
    board_.setColumnBusy(c, true);
    startCascade(c);
    endOfDrop();
}

void PlayArea::wildCardOntoFullColumn(int c) {
    const int T = topRow();
    eng::Sprite* top = view_.slot(c, T);
    const int raised = raiseTopBrick(c, T);
    if (raised == kTag2048) {
        clear2048WildCard(c, T);
    } else {
        saveSlot(c, T, raised);
        top->setTexture(eng::format("big_bricks_%d.png", raised));
    }
    hideDropOutline();
    currentBrickHome();
    addScore(static_cast<float>(rules::brickValue(board_.brick(c, T))));
    scoreCommon();
    // The column stays open for drops while this cascade runs.
    startCascade(c);
    cardGenrate();
    dragging = false;
}

void PlayArea::bombLanding(int c, int m) {
    const float stdY = design::stdScaleY();
    currentBrickHome();
    hideDropOutline();
    eng::Sprite* landed = view_.slot(c, m);
    stopSlot(c, m);
    landingJump(c, m);
    view_.dustPuff(c, m);
    showSlot(c, m, true);
    landed->setTexture("big_bomb_bricks.png");
    setSlotBrick(c, m, 0);
    // Rows vanish from the top down: the higher the row, the sooner.
    for (int r = m; r >= 0; --r) {
        saveSlot(c, r, 0);
        stopSlot(c, r);
        const float d = kBombFirstRowSeconds - kBombRowStaggerSeconds * static_cast<float>(r);
        std::vector<eng::ActionPtr> collapse;
        if (d > 0) collapse.push_back(eng::DelayTime::create(d));
        collapse.push_back(eng::ScaleTo::create(kBombCollapseSeconds, 0, stdY));
        collapse.push_back(hideSlotAction(c, r));
        collapse.push_back(eng::DelayTime::create(kBombEmptiedBusySeconds));
        runOnSlot(c, r, eng::Sequence::create(std::move(collapse)));
        runOnScreen(eng::Sequence::create(eng::DelayTime::create(d > 0 ? d : 0),
                                          eng::CallFunc::create([this, c, r] { ParticleReset(c, r); })));
        addScore(static_cast<float>(rules::brickValue(board_.brick(c, r))));
        scoreCommon();
    }
    board_.setColumnBusy(c, false);
    board_.setMergeRow(c, 0);
    cardGenrate();
    dragging = false;
}

void PlayArea::hammerLanding(int c, int m) {
    currentBrickHome();
    hideDropOutline();
    eng::Sprite* landed = view_.slot(c, m);
    stopSlot(c, m);
    showSlot(c, m, true);
    landed->setTexture("big_hammer_bricks.png");
    setSlotBrick(c, m, 0);
    GameRecord::hammers.set(GameRecord::plusOne(GameRecord::hammers()));
    saveSlot(c, m, 0);
    hammerRow = m;
    view_.dustPuff(c, m);
    runOnSlot(c, m, eng::Sequence::create(
        eng::JumpBy::create(kHammerBrickJumpSeconds, {0, 0}, 5 * design::sy(), 1),
        eng::DelayTime::create(kHammerBrickRestSeconds),
        eng::CallFunc::create([this, c] {
            eng::Sprite* s = view_.slot(c, hammerRow);
            showSlot(c, hammerRow, false);
            flyRewardHammer(s->getPosition(), 0, kHammerBrickFlightSeconds);
        })));
    board_.setColumnBusy(c, false);
    board_.setMergeRow(c, 0);
    cardGenrate();
    dragging = false;
}
