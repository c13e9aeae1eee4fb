#pragma once
// The board as a plain value: the brick of every slot, whether it is on view
// and whether it is busy, the current and next
// brick, the first-play hint's stage, and each column's cascade bookkeeping
// (the row a drop would land on, the row its cascade compares, the merges so
// far, and whether the cascade holds the column). The play screen's rules
// read and change it; the screen's nodes only show it. No engine here.
#include "board/BoardRules.h"

class Board {
public:
    static constexpr int kColumns = 4;
    // Slot storage per column; only the rows in use (indexLast) are read.
    static constexpr int kSlotRows = 12;
    // The first-play hint shows a drag, then a second one, then ends.
    enum class Hint { First, Second, Ended };

    // A slot's brick (a tag of board/BoardRules.h; 0 empty).
    int brick(int column, int row) const { return bricks_[column][row]; }
    void setBrick(int column, int row, int tag) { bricks_[column][row] = tag; }

    // Whether a slot's brick is on view; a slot hidden during a merge keeps its brick's tag.
    bool shown(int column, int row) const { return shown_[column][row]; }
    void setShown(int column, int row, bool shown) { shown_[column][row] = shown; }

    // A slot is busy while something runs on it (a landing's jump, an emptied
    // slot's pause, a bomb's collapse); a drop never lands in a busy slot.
    // The level bar's percentage of the current stage, 0 to 100.
    float progress() const { return progress_; }
    void setProgress(float percent) { progress_ = percent < 0 ? 0 : percent > 100 ? 100 : percent; }

    bool idle(int column, int row) const { return busy_[column][row] == 0; }
    void holdSlot(int column, int row) { ++busy_[column][row]; }
    void releaseSlot(int column, int row) {
        if (busy_[column][row] > 0) --busy_[column][row];
    }
    void freeSlot(int column, int row) { busy_[column][row] = 0; }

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
    bool columnBusy(int column) const { return columnBusy_[column]; }
    void setColumnBusy(int column, bool busy) { columnBusy_[column] = busy; }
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
    int current_ = 0, next_ = 0;
    Hint hint_ = Hint::First;
    float progress_ = 0;
    int landingRow_[kColumns]{};
    int mergeRow_[kColumns]{};
    int combo_[kColumns]{};
    bool columnBusy_[kColumns]{};
    bool cascadePending_[kColumns]{};
};
