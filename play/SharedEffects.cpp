// What several rules do alike: the sound of a rule, the jump and dust of a
// brick that lands or grows, saving a slot, starting a column's cascade, and
// putting the current brick, the drop outline and the hand hint back.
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

void PlayArea::landingJump(eng::Sprite* s) {
    s->runAction(eng::Sequence::create(eng::JumpBy::create(kLandingJumpSeconds, {0, 0}, 5 * design::sy(), 1),
                                       eng::DelayTime::create(kLandingRestSeconds)));
}

void PlayArea::dustPuff(eng::Sprite* s) {
    dustEmitter->setPosition({s->getPositionX(), s->getPositionY() - 20 * design::sy()});
    dustEmitter->resetSystem();
}

void PlayArea::saveSlot(int column, int row, int value) {
    GameRecord::setCard(column, row, value);
}

void PlayArea::startCascade(int column) {
    comboCount[column] = 0;
    requestCascadeStep(column);
}

void PlayArea::currentBrickHome() { currentBrick()->setPosition(homePos[0]); }

void PlayArea::hideDropOutline() { dropOutline->setVisible(false); }

bool PlayArea::overlapsCurrent(const eng::Node* node) const {
    return currentBrick()->getBoundingBox().intersectsRect(node->getBoundingBox());
}

void PlayArea::endOfDrop() {
    hideDropOutline();
    currentBrickHome();
    cardGenrate();
    dragging = false;
}

int PlayArea::raiseTopBrick(eng::Sprite* top) {
    playSound("push.mp3");
    landingJump(top);
    dustPuff(top);
    const int raised = top->getTag() + 1;
    top->setTag(raised);
    return raised;
}

void PlayArea::parkHandHint() {
    handHint->stopAllActions();
    handHint->setPosition(design::parkingPosition());
}
