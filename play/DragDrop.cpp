// The player's one move: hold the current brick over a column and let go. The
// per-frame update finds the column under the brick and where it would land,
// and also watches for a stuck board, a theme change and empty columns; the
// release takes a drop rule, as one step of play.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {


using namespace rules::timing;

}  // namespace

// ---- per-frame update ------------------------------------------------------------

rules::Slot PlayArea::slotView(int column, int row) const {
    return {board_.brick(column, row), board_.shown(column, row), board_.idle(column, row)};
}

void PlayArea::landingScan(int c) {
    rules::Slot column[kSlotRows];
    for (int r = 0; r < indexLast; ++r) column[r] = slotView(c, r);
    const bool bottomSaved = GameRecord::card(c, 0) != 0;
    const rules::LandingScan scan = rules::scanLanding(column, indexLast, bottomSaved, board_.landingRow(c));
    if (scan.clearBottomTag) setSlotBrick(c, 0, 0);
    if (scan.freedRow >= 0) {
        stopSlot(c, scan.freedRow);
        showSlot(c, scan.freedRow, false);
        setSlotBrick(c, scan.freedRow, 0);
    }
    board_.setLandingRow(c, scan.row);
}

bool PlayArea::targetTest(int c) {
    eng::Sprite* s = view_.slot(c, board_.landingRow(c));
    if (!overlapsCurrent(s) || !board_.idle(c, board_.landingRow(c)) || board_.columnBusy(c)) return false;
    targetColumn = c;
    targetRow = board_.landingRow(c);
    // A cascade still working down the column (a wild card on a full column runs one
    // without reserving it) owns the merge row: a brick merely held over the column
    // must not move it, or the next step compares the wrong pair and stops early.
    if (!board_.cascadePending(c)) board_.setMergeRow(c, board_.landingRow(c));
    // The outline marks an empty slot, or a full column's equal top brick, and
    // only where a release would be taken: while a cascade owns the merge row,
    // the drop is judged there, not at the slot the brick is held over.
    const bool outlined = (!board_.shown(c, targetRow) || (board_.brick(c, targetRow) == board_.current() && targetRow == topRow())) &&
                          rules::chooseDropRule(dropSituation(c)) != rules::DropRule::DiscardOrFail;
    if (outlined)
        view_.showDropOutline(c, targetRow);
    else
        view_.hideDropOutline();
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
    powerUps_.showDiscardGlow(overlapsCurrent(powerUps_.discardButton()) && powerUps_.discardLeft() &&
                            GameRecord::tutorialDone());
}

bool PlayArea::boardStuck() const {
    rules::Slot tops[kColumns];
    for (int c = 0; c < kColumns; ++c) tops[c] = slotView(c, topRow());
    return rules::boardStuck(tops, kColumns, board_.current());
}

void PlayArea::stuckTest() {
    if (!boardStuck()) return;
    unscheduleUpdate();
    scheduleOnce([this](float) { gameOver(); }, kStuckCheckDelaySeconds, "gameOver");
}

void PlayArea::reskinTheme() {
    if (flgBg == flgBgOld) return;
    background->setTexture(eng::format("bg_%d.png", flgBg));
    topBackground->setTexture(eng::format("bg_up_%d.png", flgBg));
    hud_.reskin();
    flgBgOld = flgBg;
}

void PlayArea::updateEmptyColumnOutlines() {
    for (int c = 0; c < kColumns; ++c) view_.showEmptyOutline(c, !board_.shown(c, 0) || board_.brick(c, 0) == 0);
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

rules::DropSituation PlayArea::dropSituation(int c) const {
    const int m = board_.mergeRow(c);
    rules::DropSituation drop;
    drop.current = board_.current();
    drop.mergeRow = m;
    drop.topRow = topRow();
    drop.at = slotView(c, m);
    // Slot below the merge row; the bottom slot stands in for itself at row 0.
    drop.below = slotView(c, m > 0 ? m - 1 : 0);
    drop.bottom = slotView(c, 0);
    drop.overAt = overlapsCurrent(view_.slot(c, m));
    drop.overBottom = overlapsCurrent(view_.slot(c, 0));
    drop.columnFree = !board_.columnBusy(c);
    return drop;
}

void PlayArea::letGo() {
    // One step of play: its writes reach the record together or not at all.
    GameRecord::together([this] { release(); });
}

void PlayArea::release() {
    if (!dragging) return;
    const int c = targetColumn;
    const int m = board_.mergeRow(c);
    switch (rules::chooseDropRule(dropSituation(c))) {
        case rules::DropRule::WildOntoEmptyColumn: wildCardOntoEmptyColumn(c); break;
        case rules::DropRule::WildOntoColumn: wildCardOntoColumn(c); break;
        case rules::DropRule::WildOntoFullColumn: wildCardOntoFullColumn(c); break;
        case rules::DropRule::EqualOntoFullColumn: equalBrickOntoFullColumn(c); break;
        case rules::DropRule::Land: landBrick(c, m); break;
        case rules::DropRule::DiscardOrFail:
            if (!tryDiscardDrop()) failedDrop();
            break;
    }
}

void PlayArea::equalBrickOntoFullColumn(int c) {
    const int T = topRow();
    eng::Sprite* top = view_.slot(c, T);
    const int raised = raiseTopBrick(c, T);
    saveSlot(c, T, raised);
    top->setTexture(eng::format("big_bricks_%d.png", raised));
    hideDropOutline();
    currentBrickHome();
    board_.setColumnBusy(c, true);
    scorePlus(c);
    startCascade(c);
    cardGenrate();
    dragging = false;
}

void PlayArea::landBrick(int c, int m) {
    const int tag = board_.current();
    playSound("push.mp3");
    if (tag == kTagBomb) {
        // The bomb's landing and the clearing of its column, some twenty-five
        // writes with the score's, are part of the drop's one transaction: a
        // kill halfway leaves the column and the score as they were.
        saveSlot(c, m, tag);
        bombLanding(c, m);
        return;
    }
    saveSlot(c, m, tag);
    if (tag == kTagHammer) {
        hammerLanding(c, m);
        return;
    }
    hideDropOutline();
    currentBrickHome();
    eng::Sprite* s = view_.slot(c, m);
    showSlot(c, m, true);
    landingJump(c, m);
    view_.dustPuff(c, m);
    s->setTexture(currentBrick()->getTexture());
    setSlotBrick(c, m, tag);
    board_.setColumnBusy(c, true);
    startCascade(c);
    cardGenrate();
    dragging = false;
}

void PlayArea::failedDrop() {
    playSound("wrong_item.mp3");
    hideDropOutline();
    currentBrickHome();
    dragging = false;
    if (!GameRecord::tutorialDone()) {
        parkHandHint();
        runHandLoop(kHandRestartDelaySeconds);
    }
}
