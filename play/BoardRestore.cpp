// Rebuilding the board from the record when the play screen is built: the
// board's value and its view, each slot one sprite for the screen's lifetime.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {
}  // namespace

int PlayArea::topRow() const { return indexLast - 1; }

// A brick equal to the one directly below it can only be in the record while a
// cascade step was pending when the screen was left; it is dropped here so the
// restored board never starts with an unmerged pair. Its writes (of 0 over
// every empty slot above an empty one, too) reach the record as one
// transaction: a kill halfway leaves the record as it was, for the next
// restore to clean alike, and the play screen is built without a disk
// transaction per slot.
void PlayArea::sanitizeRecord() {
    GameRecord::together([this] {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < indexLast; ++r) restoreBuffer[c][r] = GameRecord::card(c, r);
            const unsigned cleared = rules::sanitizeColumn(restoreBuffer[c], indexLast);
            for (int r = 1; r < indexLast; ++r)
                if (cleared & (1u << r)) saveSlot(c, r, 0);
        }
    });
}

void PlayArea::buildColumn(int c) {
    view_.addEmptyOutline(this, c);

    powerUps_.addColumnMarker(this, c);

    if (c < 2) {
        const int exponent = initialBrickExponent();
        view_.addHandBrick(this, c, exponent);
        if (c == 0)
            board_.setCurrent(exponent);
        else
            board_.setNext(exponent);
    }

    for (int r = 0; r < indexLast; ++r) {
        const int value = GameRecord::card(c, r);
        restoreBuffer[c][r] = value;
        const bool brickShown = value >= 1 && value <= kTag2048;
        view_.addSlot(this, c, r, value, brickShown);
        board_.setBrick(c, r, value);
        board_.setShown(c, r, brickShown);
    }

    view_.showEmptyOutline(c, board_.brick(c, 0) == 0);
}

void PlayArea::restoreBoard() {
    view_.placeSlots(indexLast);
    sanitizeRecord();
    for (int c = 0; c < kColumns; ++c) buildColumn(c);
    view_.addDropOutline(this);
}

void PlayArea::ParticleReset(int column, int row) {
    playSound("bomb.mp3");
    view_.burst(column, row);
}
