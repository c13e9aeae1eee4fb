// The player's one move: drag the current brick over a column and let go. The
// per-frame update finds the column under the brick and where it would land,
// and also watches for a stuck board, a theme change and empty columns.
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"

namespace {

eng::SettingsStore* store() { return eng::SettingsStore::get(); }
void play(const char* effect) { eng::Audio::get()->playEffect(effect, false, 1.0f, 0.0f, 1.0f); }

}  // namespace

// ---- shared effects ----------------------------------------------------------

void PlayArea::landingJump(eng::Sprite* s) {
    s->runAction(eng::Sequence::create(eng::JumpBy::create(0.3f, {0, 0}, 5 * design::sy(), 1),
                                       eng::DelayTime::create(0.2f)));
}

void PlayArea::dustPuff(eng::Sprite* s) {
    dustEmitter->setPosition({s->getPositionX(), s->getPositionY() - 20 * design::sy()});
    dustEmitter->resetSystem();
}

void PlayArea::saveSlot(int column, int row, int value) {
    store()->setIntegerForKey(cardKey[column][row], value);
    store()->flush();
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

// ---- the drag ------------------------------------------------------------------

bool PlayArea::tryStartDrag(eng::Vec2 touch) {
    eng::Sprite* current = currentBrick();
    if (!current->getBoundingBox().containsPoint(touch) || !isIdle(current) || dragging) return false;
    leaveHammerMode();
    dragging = true;
    if (!store()->getBoolForKey("FirstTimeLaunchHand")) {
        handHint->stopAllActions();
        handHint->setPosition(design::pos(10000, 10000));
    }
    return true;
}

void PlayArea::followFinger(eng::Vec2 touch) {
    currentBrick()->setPosition({touch.x, touch.y + 100 * design::sy()});
}

void PlayArea::onTouchMoved(eng::Touch* touch) {
    if (!dragging) return;
    location = convertToNodeSpace(touch->getLocation());
    followFinger(location);
}

void PlayArea::onTouchEnded(eng::Touch* touch) {
    if (!dragging) return;
    location = convertToNodeSpace(touch->getLocation());
    dropCurrentBrick();
}

// ---- per-frame update ------------------------------------------------------------

void PlayArea::landingScan(int c) {
    const int T = topRow();
    for (int r = 0; r <= T; ++r) {
        eng::Sprite* s = slot[c][r];
        bool free = (!isShown(s) || s->getTag() == 0) && isIdle(s);
        if (free) {
            s->stopAllActions();
            s->setScaleX(0);
            s->setTag(0);
            landingRow[c] = r;
            return;
        }
        if (store()->getIntegerForKey(cardKey[c][0]) != 0) {
            if (isShown(slot[c][T]) && isIdle(slot[c][T])) landingRow[c] = T;
        } else {
            slot[c][0]->setTag(0);
            landingRow[c] = 0;
        }
    }
}

bool PlayArea::targetTest(int c) {
    eng::Sprite* s = slot[c][landingRow[c]];
    if (!overlapsCurrent(s) || !isIdle(s) || boardBusy[c]) return false;
    targetColumn = c;
    targetRow = landingRow[c];
    // A cascade still working down the column (a wild card on a full column runs one
    // without reserving it) owns the merge row: a brick merely held over the column
    // must not move it, or the next step compares the wrong pair and stops early.
    if (!isScheduled(cascadeKey(c))) mergeRow[c] = landingRow[c];
    eng::Sprite* target = slot[c][targetRow];
    if (target->getTag() == currentBrick()->getTag() && targetRow == topRow()) {
        dropOutline->setPosition(target->getPosition());
        dropOutline->setVisible(true);
    } else if (isShown(target)) {
        dropOutline->setVisible(false);
    } else {
        dropOutline->setPosition(target->getPosition());
        dropOutline->setVisible(true);
    }
    return true;
}

bool PlayArea::updateTargeting() {
    for (int c = 0; c < openColumns; ++c) {
        landingScan(c);
        if (targetTest(c)) return true;
    }
    return false;
}

void PlayArea::updateDiscardGlow() {
    discardGlow->setVisible(overlapsCurrent(discardButton) && discardFill->getPercentage() < 100 &&
                            store()->getBoolForKey("FirstTimeLaunchHand"));
}

void PlayArea::stuckTest() {
    const int T = topRow();
    const int tag = currentBrick()->getTag();
    if (tag == kTagWild) return;
    for (int c = 0; c < kColumns; ++c)
        if (slot[c][T]->getTag() == tag || !isShown(slot[c][T])) return;
    unscheduleUpdate();
    scheduleOnce([this](float) { gameOver(); }, 1.0f, "gameOver");
}

void PlayArea::reskinTheme() {
    if (flgBg == flgBgOld) return;
    background->setTexture(eng::format("bg_%d.png", flgBg));
    topBackground->setTexture(eng::format("bg_up_%d.png", flgBg));
    progressFrame->setTexture(eng::format("progressbar_%d.png", flgBg));
    progressBar->setSprite(eng::Sprite::create(eng::format("progress_%d.png", flgBg)));
    pauseButton->setTexture(eng::format("pause_button_%d.png", design::themePictureIndex()));
    cupIcon->setTexture(eng::format("cup_%d.png", design::themePictureIndex()));
    applyThemeColours();
    flgBgOld = flgBg;
}

void PlayArea::updateEmptyColumnOutlines() {
    for (int c = 0; c < kColumns; ++c) emptyOutline[c]->setVisible(!isShown(slot[c][0]) || slot[c][0]->getTag() == 0);
}

void PlayArea::update(float) {
    if (dragging) {
        if (updateTargeting()) return;
        updateDiscardGlow();
    }
    stuckTest();
    reskinTheme();
    updateEmptyColumnOutlines();
}

// ---- the drop ------------------------------------------------------------------------

void PlayArea::dropCurrentBrick() {
    if (!dragging) return;
    const int c = targetColumn;
    const int m = mergeRow[c];
    const int T = topRow();
    const int tag = currentBrick()->getTag();
    eng::Sprite* at = slot[c][m];
    // Slot below the merge row; the bottom slot stands in for itself at row 0.
    eng::Sprite* below = slot[c][m > 0 ? m - 1 : 0];
    const bool free = !boardBusy[c];
    const bool over = overlapsCurrent(at);
    // A merge row last set by an earlier drag may have gone stale since (the brick
    // below it was crushed, or merged away): a brick let go there would float over
    // an empty slot, and the next brick landing in that hole could never merge
    // with it. Only a slot with a brick beneath it, or the bottom one, takes a brick.
    const bool resting = m == 0 || isShown(below);

    if (m == 0 && tag == kTagWild && overlapsCurrent(slot[c][0]) && !isShown(slot[c][0]) && isIdle(slot[c][0])) {
        wildCardOntoEmptyColumn(c);
    } else if (m >= 1 && tag == kTagWild && over && !isShown(at) && isIdle(at) && isIdle(below) && resting && free) {
        wildCardOntoColumn(c);
    } else if (m == T && tag == kTagWild && over && isShown(at) && isIdle(at) && isIdle(below) && free) {
        wildCardOntoFullColumn(c);
    } else if (m == T && at->getTag() == tag && over && isShown(at) && isIdle(at) && isIdle(below) && free) {
        equalBrickOntoFullColumn(c);
    } else if (over && tag != kTagWild && !isShown(at) && isIdle(at) && isIdle(below) && resting && free) {
        landBrick(c, m);
    } else if (!tryDiscardDrop()) {
        failedDrop();
    }
}

void PlayArea::equalBrickOntoFullColumn(int c) {
    const int T = topRow();
    eng::Sprite* top = slot[c][T];
    play("push.mp3");
    landingJump(top);
    dustPuff(top);
    int raised = top->getTag() + 1;
    top->setTag(raised);
    saveSlot(c, T, raised);
    top->setTexture(eng::format("big_bricks_%d.png", raised));
    hideDropOutline();
    currentBrickHome();
    boardBusy[c] = true;
    scorePlus(c);
    startCascade(c);
    cardGenrate();
    dragging = false;
}

void PlayArea::landBrick(int c, int m) {
    const int tag = currentBrick()->getTag();
    play("push.mp3");
    saveSlot(c, m, tag);
    if (tag == kTagBomb) {
        bombLanding(c, m);
        return;
    }
    if (tag == kTagHammer) {
        hammerLanding(c, m);
        return;
    }
    hideDropOutline();
    currentBrickHome();
    eng::Sprite* s = slot[c][m];
    s->setScaleX(design::sx());
    landingJump(s);
    dustPuff(s);
    s->setTexture(currentBrick()->getTexture());
    s->setTag(tag);
    boardBusy[c] = true;
    startCascade(c);
    cardGenrate();
    dragging = false;
}

void PlayArea::failedDrop() {
    play("wrong_item.mp3");
    hideDropOutline();
    currentBrickHome();
    dragging = false;
    if (!store()->getBoolForKey("FirstTimeLaunchHand")) {
        handHint->stopAllActions();
        handHint->setPosition(design::pos(10000, 10000));
        runHandLoop(0.3f);
    }
}
