// Which bricks the player gets: the two starting bricks, and after every used
// brick the next one moves down and a new next brick is drawn, now and then a
// special brick within the limits of the level.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Format.h"
#include "engine/TextureCache.h"
#include "play/PlayArea.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {
using namespace rules::timing;

}  // namespace

int PlayArea::initialBrickExponent() {
    // The first-play hint shows a drop of a 4 onto a 4, so both bricks are 4 then.
    if (!GameRecord::tutorialDone()) return 2;
    return 1 + static_cast<int>(arc4random() % 3);
}

bool PlayArea::trySpecialBrick(int tag, rules::Special kind, bool& nextFlag, const char* picture) {
    // The draw is made even when the kind is blocked, so a blocked kind does not
    // shift the chances of the kinds tested after it.
    if (arc4random() % 8 != 0) return false;
    const int dealt = GameRecord::specialsDealt();
    if (!rules::specialMayBeDealt(GameRecord::specialBlocked(static_cast<int>(kind)), dealt,
                                  board_.progress()))
        return false;

    GameRecord::specialsDealt.set(dealt == 0 ? 1 : 2);
    GameRecord::setSpecialBlocked(static_cast<int>(kind), true);
    nextFlag = true;
    setHandBrick(1, tag);
    nextBrick()->setTexture(picture);
    return true;
}

void PlayArea::playDealAnimation(eng::Sprite* b) {
    const float sy = design::sy();
    eng::ActionPtr deal = eng::Sequence::create(
        eng::MoveBy::create(0, {0, 90 * sy}), eng::DelayTime::create(kDealPauseSeconds),
        eng::MoveBy::create(kDealSlideSeconds, {0, -90 * sy}), eng::JumpBy::create(kDealJumpSeconds, {0, 0}, 5 * sy, 1),
        eng::DelayTime::create(kDealPauseSeconds));
    if (b == currentBrick())
        runOnCurrent(std::move(deal));
    else
        b->runAction(std::move(deal));
}

void PlayArea::runHandLoop(float delaySeconds) {
    handHint->runAction(eng::Sequence::create(
        eng::DelayTime::create(delaySeconds),
        eng::Repeat::create(eng::Sequence::create(eng::MoveTo::create(0, view_.home(0)),
                                                  eng::MoveTo::create(kHandStrokeSeconds, view_.emptyOutlinePosition(0))),
                            kForever)));
}

void PlayArea::advanceHandHint() {
    if (GameRecord::tutorialDone()) return;
    const eng::Vec2 parked = design::parkingPosition();
    switch (board_.hint()) {
        case Board::Hint::First:
            handHint->stopAllActions();
            setHint(Board::Hint::Second);
            handHint->setPosition(parked);
            runHandLoop(kHandRestartDelaySeconds);
            break;
        case Board::Hint::Second:
            openColumns = 4;
            GameRecord::tutorialDone.set(true);
            handHint->setPosition(parked);
            setHint(Board::Hint::Ended);
            break;
        case Board::Hint::Ended:
            break;
    }
}

void PlayArea::cardGenrate() {
    eng::TextureCache::get()->removeUnusedTextures();

    eng::Sprite* current = currentBrick();
    if (nextIsHammer) {
        nextIsHammer = false;
        setHandBrick(0, kTagHammer);
        current->setTexture("big_hammer_bricks.png");
    } else if (nextIsWild) {
        nextIsWild = false;
        setHandBrick(0, kTagWild);
        current->setTexture("big_wild_card.png");
    } else if (nextIsBomb) {
        nextIsBomb = false;
        setHandBrick(0, kTagBomb);
        current->setTexture("big_bomb_bricks.png");
    } else {
        setHandBrick(0, board_.next());
        current->setTexture(eng::format("big_bricks_%d.png", board_.next()));
    }

    using rules::Special;
    bool special = trySpecialBrick(kTagBomb, Special::Bomb, nextIsBomb, "big_bomb_bricks.png") ||
                   trySpecialBrick(kTagWild, Special::Wild, nextIsWild, "big_wild_card.png") ||
                   trySpecialBrick(kTagHammer, Special::Hammer, nextIsHammer, "big_hammer_bricks.png");
    if (!special) {
        int exponent = 1 + static_cast<int>(arc4random() % 6);
        setHandBrick(1, exponent);
        nextBrick()->setTexture(eng::format("big_bricks_%d.png", exponent));
    }

    playDealAnimation(currentBrick());
    playDealAnimation(nextBrick());
    advanceHandHint();
}
