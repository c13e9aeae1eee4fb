#pragma once
// The board as a plain value: the brick of every slot, whether it is on view
// and whether it is busy (and until when), the current and next brick and
// whether the current one is still being dealt, the first-play hint's stage,
// the score, the stage and level with the level bar's fill, and each column's
// cascade bookkeeping (the row a drop would land on, the row its cascade
// compares, the merges so far, whether the cascade holds the column and when
// it lets go, and its pending step with the time it is due). The play
// screen's rules read and change it; the screen's nodes only show it. No
// engine here.
//
// Times are on the play clock: engine ticks (60000 a second) the play screen
// has run, not counting the time it spent covered, since its timers and
// actions stop then too. The engine's timers and actions still end the
// windows, to the frame; the board records when each one ends.
#include <cstdint>

#include "board/BoardRules.h"

class Board {
public:
    static constexpr int kColumns = 4;
    // Slot storage per column; only the rows in use (indexLast) are read.
    static constexpr int kSlotRows = 12;
    // The first-play hint shows a drag, then a second one, then ends.
    enum class Hint { First, Second, Ended };
    using Time = int64_t;
    // The end of a window that has no end yet (a column a running cascade holds).
    static constexpr Time kOpenEnded = INT64_MAX;

    // A slot's brick (a tag of board/BoardRules.h; 0 empty).
    int brick(int column, int row) const { return bricks_[column][row]; }
    void setBrick(int column, int row, int tag) { bricks_[column][row] = tag; }

    // Whether a slot's brick is on view; a slot hidden during a merge keeps its brick's tag.
    bool shown(int column, int row) const { return shown_[column][row]; }
    void setShown(int column, int row, bool shown) { shown_[column][row] = shown; }

    // The level bar's percentage of the current stage, 0 to 100.
    float progress() const { return progress_; }
    void setProgress(float percent) { progress_ = percent < 0 ? 0 : percent > 100 ? 100 : percent; }
    // The game's score, the stage of the level bar (1 = the first) and the
    // level; a full bar starts the next stage and the next level together.
    float score() const { return score_; }
    void setScore(float score) { score_ = score; }
    int stage() const { return stage_; }
    int level() const { return level_; }
    void setStageAndLevel(int stage, int level) {
        stage_ = stage;
        level_ = level;
    }

    // A slot is busy while something runs on it (a landing's jump, an emptied
    // slot's pause, a bomb's collapse); a drop never lands in a busy slot.
    // Holds overlap: the slot is idle again when the last one is released.
    bool idle(int column, int row) const { return busy_[column][row] == 0; }
    void holdSlot(int column, int row, Time until) {
        if (busy_[column][row]++ == 0 || until > busyUntil_[column][row]) busyUntil_[column][row] = until;
    }
    void releaseSlot(int column, int row) {
        if (busy_[column][row] > 0) --busy_[column][row];
    }
    void freeSlot(int column, int row) { busy_[column][row] = 0; }
    // When the slot's last hold ends (meaningful while it is busy).
    Time slotBusyUntil(int column, int row) const { return busyUntil_[column][row]; }

    // The current brick is idle when no deal, slide or end-of-game shrink runs
    // on it; only an idle brick is picked up.
    bool currentIdle() const { return currentHolds_ == 0; }
    void holdCurrent(Time until) {
        if (currentHolds_++ == 0 || until > currentBusyUntil_) currentBusyUntil_ = until;
    }
    void releaseCurrent() {
        if (currentHolds_ > 0) --currentHolds_;
    }
    void freeCurrent() { currentHolds_ = 0; }

    // The screen settles while a wait of its own runs: a level-up's pause
    // before its ad, a hammer blow, a column's release, a bomb's bursts, the
    // end of the game. The hammer button opens only on a settled screen.
    bool settled() const { return screenHolds_ == 0; }
    void holdScreen(Time until) {
        if (screenHolds_++ == 0 || until > screenBusyUntil_) screenBusyUntil_ = until;
    }
    void releaseScreen() {
        if (screenHolds_ > 0) --screenHolds_;
    }
    Time screenBusyUntil() const { return screenBusyUntil_; }
    Time currentBusyUntil() const { return currentBusyUntil_; }

    int current() const { return current_; }
    int next() const { return next_; }
    void setCurrent(int tag) { current_ = tag; }
    void setNext(int tag) { next_ = tag; }

    Hint hint() const { return hint_; }
    void setHint(Hint stage) { hint_ = stage; }

    int landingRow(int column) const { return landingRow_[column]; }
    void setLandingRow(int column, int row) { landingRow_[column] = row; }
    int mergeRow(int column) const { return mergeRow_[column]; }
    void setMergeRow(int column, int row) { mergeRow_[column] = row; }
    int combo(int column) const { return combo_[column]; }
    void setCombo(int column, int merges) { combo_[column] = merges; }
    // A cascade step is asked for and not yet run (its timer, which stops while
    // the screen is covered, keeps the time left). While one is pending the
    // cascade owns the column's merge row.
    bool cascadePending(int column) const { return cascadePending_[column]; }
    void setCascadePending(int column, bool pending) { cascadePending_[column] = pending; }
    void requestCascadeStep(int column, Time due) {
        cascadePending_[column] = true;
        cascadeDue_[column] = due;
    }
    // When the pending step runs (meaningful while one is pending).
    Time cascadeDue(int column) const { return cascadeDue_[column]; }
    // A column is busy from a drop into it until its cascade lets go of it;
    // the release time is known once the cascade has found its last pair.
    bool columnBusy(int column) const { return columnBusy_[column]; }
    void setColumnBusy(int column, bool busy) {
        columnBusy_[column] = busy;
        if (busy) columnFreeAt_[column] = kOpenEnded;
    }
    void releaseColumnAt(int column, Time at) { columnFreeAt_[column] = at; }
    Time columnFreeAt(int column) const { return columnFreeAt_[column]; }
    bool anyColumnBusy() const {
        for (bool busy : columnBusy_)
            if (busy) return true;
        return false;
    }

private:
    // Tests arrange a board through tests/PlayAreaAccess.h.
    friend struct PlayAreaAccess;

    int bricks_[kColumns][kSlotRows]{};
    bool shown_[kColumns][kSlotRows]{};
    int busy_[kColumns][kSlotRows]{};
    Time busyUntil_[kColumns][kSlotRows]{};
    int current_ = 0, next_ = 0;
    int currentHolds_ = 0;
    Time currentBusyUntil_ = 0;
    int screenHolds_ = 0;
    Time screenBusyUntil_ = 0;
    Hint hint_ = Hint::First;
    float progress_ = 0;
    float score_ = 0;
    int stage_ = 1, level_ = 1;
    int landingRow_[kColumns]{};
    int mergeRow_[kColumns]{};
    int combo_[kColumns]{};
    bool columnBusy_[kColumns]{};
    bool cascadePending_[kColumns]{};
    Time cascadeDue_[kColumns]{};
    Time columnFreeAt_[kColumns]{};
};
