// The merge cascade of a column: every 0.6 s the brick at the merge row is
// compared with the one below it; an equal pair becomes one brick of double
// value one row lower, until the first unequal pair frees the column. A brick
// that reaches 2048 leaves the board at once and flies to the counter.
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

void PlayArea::vanish(int column, int row) {
    stopSlot(column, row);
    showSlot(column, row, false);
    runOnSlot(column, row, eng::DelayTime::create(kEmptiedSlotBusySeconds));
}

const char* PlayArea::cascadeKey(int column) {
    static const char* const keys[kColumns] = {"cardCalculation", "cardCalculation1", "cardCalculation2",
                                               "cardCalculation3"};
    return keys[column];
}

void PlayArea::requestCascadeStep(int c) {
    // A step's slots and score reach the record together, or not at all.
    board_.requestCascadeStep(c, playTime() + eng::secondsToTicks(kCascadeStepSeconds));
    scheduleOnce(
        [this, c](float) {
            board_.setCascadePending(c, false);
            GameRecord::together([this, c] { cascadeStep(c); });
        },
        kCascadeStepSeconds, cascadeKey(c));
}

void PlayArea::cascadeStep(int c) {
    const int i = board_.mergeRow(c);
    if (i < 1 || !rules::merges(board_.brick(c, i), board_.brick(c, i - 1))) {
        board_.releaseColumnAt(c, playTime() + eng::secondsToTicks(kColumnReleaseSeconds));
        runOnScreen(eng::Sequence::create(eng::DelayTime::create(kColumnReleaseSeconds),
                                          eng::CallFunc::create([this, c] { board_.setColumnBusy(c, false); })));
        return;
    }
    eng::Sprite* lower = view_.slot(c, i - 1);
    playSound("push.mp3");
    scorePlus(c);
    vanish(c, i);
    const int merged = board_.brick(c, i) + 1;
    setSlotBrick(c, i - 1, merged);
    if (board_.combo(c) == 0) {
        landingJump(c, i - 1);
        view_.dustPuff(c, i - 1);
    }
    if (merged == kTag2048) {
        clear2048Cascade(c, i);
    } else {
        lower->setTexture(eng::format("big_bricks_%d.png", merged));
        saveSlot(c, i, 0);
        saveSlot(c, i - 1, merged);
    }
    if (board_.combo(c) >= 1) {
        if (board_.brick(c, i - 1) != 0) {
            landingJump(c, i - 1);
            view_.dustPuff(c, i - 1);
        }
        view_.comboBadge(c, i - 1, board_.combo(c));
    }
    board_.setCombo(c, board_.combo(c) + 1);
    board_.setMergeRow(c, i - 1);
    requestCascadeStep(c);
}

void PlayArea::clear2048Cascade(int c, int i) {
    addScore(rules::k2048Score);
    scoreCommon();
    int made = GameRecord::plusOne(GameRecord::made2048());
    GameRecord::made2048.set(made);
    hud_.showMade2048(made);
    saveSlot(c, i - 1, 0);
    saveSlot(c, i, 0);
    setSlotBrick(c, i, 0);
    setSlotBrick(c, i - 1, 0);
    vanish(c, i - 1);
    fly2048From(view_.slot(c, i - 1)->getPosition());
}

void PlayArea::clear2048WildCard(int c, int m) {
    addScore(rules::k2048Score);
    scoreCommon();
    GameRecord::made2048.set(GameRecord::plusOne(GameRecord::made2048()));
    saveSlot(c, m, 0);
    setSlotBrick(c, m, 0);
    vanish(c, m);
    fly2048From(view_.slot(c, m)->getPosition());
}

void PlayArea::fly2048From(eng::Vec2 start) {
    const float sx = design::sx(), stdY = design::stdScaleY();
    // A clearance made while the brick is still flying gets a brick of its own,
    // shown for its whole flight and removed after it.
    eng::Sprite* flyer = flying2048;
    bool extra = !isIdle(flying2048);
    if (extra) {
        flyer = addChild(eng::Sprite::create("big_bricks_11.png"), 40);
        flyer->setScale(sx, stdY);
    }
    std::vector<eng::ActionPtr> steps;
    steps.push_back(eng::Place::create(start));
    steps.push_back(eng::ScaleTo::create(0, sx, stdY));
    steps.push_back(eng::DelayTime::create(k2048ShowSeconds));
    steps.push_back(eng::CallFunc::create([] { playSound("finish.mp3"); }));
    steps.push_back(eng::MoveTo::create(k2048ToCentreSeconds, design::pos(384, 512)));
    steps.push_back(eng::ScaleTo::create(k2048GrowSeconds, 2 * sx, 2 * stdY));
    steps.push_back(eng::DelayTime::create(k2048HoldSeconds));
    steps.push_back(eng::MoveTo::create(k2048ToCounterSeconds, hud_.counterPosition()));
    steps.push_back(eng::ScaleTo::create(k2048ShrinkSeconds, 0.0f));
    steps.push_back(eng::CallFunc::create([this] {
        hud_.revealCounter();
        hud_.showMade2048(GameRecord::made2048());
    }));
    if (extra) steps.push_back(eng::CallFuncN::create([](eng::Node* n) { n->removeFromParent(); }));
    flyer->runAction(eng::Sequence::create(std::move(steps)));
}
