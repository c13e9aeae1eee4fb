// What several rules do alike: the sound of a rule, a brick that lands or
// grows, saving a slot, starting a column's cascade, putting the current
// brick, the drop outline and the hand hint back; and every change of the
// board shown on its view at once (a slot's brick, whether it is on view,
// what runs on it), so the two never part.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {
using namespace rules::timing;
}  // namespace

// Every sound effect of the play screen, once, at pitch 1, pan 0 and gain 1.
void PlayArea::playSound(const char* effect) { eng::Audio::get()->playEffect(effect, false, 1.0f, 0.0f, 1.0f); }

void PlayArea::landingJump(int column, int row) { runOnSlot(column, row, view_.landingJump()); }

void PlayArea::runOnSlot(int column, int row, eng::ActionPtr action) {
    board_.holdSlot(column, row, playTime() + action->duration());
    view_.run(column, row, eng::Sequence::create(
        std::move(action), eng::CallFunc::create([this, column, row] { board_.releaseSlot(column, row); })));
}

void PlayArea::runOnCurrent(eng::ActionPtr action) {
    board_.holdCurrent(playTime() + action->duration());
    currentBrick()->runAction(
        eng::Sequence::create(std::move(action), eng::CallFunc::create([this] { board_.releaseCurrent(); })));
}

void PlayArea::runOnScreen(eng::ActionPtr action) {
    board_.holdScreen(playTime() + action->duration());
    runAction(eng::Sequence::create(std::move(action), eng::CallFunc::create([this] { board_.releaseScreen(); })));
}

void PlayArea::addScore(float points) {
    SCORE += points;
    board_.setScore(SCORE);
}

void PlayArea::stopSlot(int column, int row) {
    view_.stop(column, row);
    board_.freeSlot(column, row);
}


void PlayArea::saveSlot(int column, int row, int value) {
    GameRecord::setCard(column, row, value);
}

void PlayArea::startCascade(int column) {
    board_.setCombo(column, 0);
    requestCascadeStep(column);
}

void PlayArea::currentBrickHome() { currentBrick()->setPosition(view_.home(0)); }

void PlayArea::hideDropOutline() { view_.hideDropOutline(); }

bool PlayArea::overlapsCurrent(const eng::Node* node) const {
    return currentBrick()->getBoundingBox().intersectsRect(node->getBoundingBox());
}

void PlayArea::endOfDrop() {
    hideDropOutline();
    currentBrickHome();
    cardGenrate();
    dragging = false;
}

int PlayArea::raiseTopBrick(int column, int row) {
    playSound("push.mp3");
    landingJump(column, row);
    view_.dustPuff(column, row);
    const int raised = board_.brick(column, row) + 1;
    setSlotBrick(column, row, raised);
    return raised;
}

void PlayArea::showSlot(int column, int row, bool shown) {
    board_.setShown(column, row, shown);
    view_.show(column, row, shown);
}

eng::ActionPtr PlayArea::hideSlotAction(int column, int row) {
    return eng::CallFunc::create([this, column, row] { board_.setShown(column, row, false); });
}

void PlayArea::setSlotBrick(int column, int row, int tag) {
    board_.setBrick(column, row, tag);
    view_.setBrick(column, row, tag);
}

void PlayArea::setHint(Board::Hint stage) {
    board_.setHint(stage);
    handHint->setOpacity(stage == Board::Hint::First ? kHintFirst : stage == Board::Hint::Second ? kHintSecond : kHintEnded);
}

void PlayArea::setHandBrick(int which, int tag) {
    if (which == 0)
        board_.setCurrent(tag);
    else
        board_.setNext(tag);
    view_.setHandBrick(which, tag);
}

void PlayArea::parkHandHint() {
    handHint->stopAllActions();
    handHint->setPosition(design::parkingPosition());
}
