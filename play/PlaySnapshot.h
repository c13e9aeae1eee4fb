#pragma once
// The play screen as a plain value: what the automation dump, the built-in
// player, the soak's checks and the tests read, instead of reaching into the
// screen's nodes. Taken at one moment by PlayArea::snapshot(); it holds no
// pointer into the screen.
#include <string>

#include "engine/Geometry.h"

// The popup open over the play screen.
enum class PlayPopup { None, LevelUp, LevelUpNoReward, HammerOffer, GiftOffer };

// "levelUp", "levelUpNoReward", "hammerOffer", "giftOffer"; nullptr for none.
const char* popupName(PlayPopup popup);

struct PlaySnapshot {
    static constexpr int kColumns = 4;
    static constexpr int kMaxRows = 12;

    // Rows in use per column (indexLast); cells beyond them are empty.
    int rows = 0;
    // Per slot: its tag, whether its brick is shown (horizontal scale not 0),
    // whether it runs an action, and its centre on the screen.
    int tags[kColumns][kMaxRows]{};
    bool shown[kColumns][kMaxRows]{};
    bool busy[kColumns][kMaxRows]{};
    eng::Vec2 slotAt[kColumns][kMaxRows]{};
    eng::Rect slotBox[kColumns][kMaxRows]{};  // the slot sprite's box on the screen
    // A column's cascade holds it, or a cascade step is pending.
    bool columnBusy[kColumns]{};
    bool cascadePending[kColumns]{};

    int current = 0, next = 0;
    // The current brick: its position in design units, its centre on the
    // screen, and whether it is idle and shown.
    eng::Vec2 currentPos;
    eng::Vec2 currentAt;
    bool currentIdle = false;
    bool currentShown = false;

    bool dragging = false;
    bool hammerMode = false;
    // The end-of-game check is scheduled.
    bool gameOverPending = false;
    int openColumns = 0;

    struct Labels {
        std::string score, best, level, hammers, discards, counter;
    } labels;
    float progress = 0;     // the level bar's percentage
    float discardFill = 0;  // the discard fill's percentage
    PlayPopup popup = PlayPopup::None;
    // Level-ups waiting for the open level-up popup to close.
    int queuedLevelUps = 0;
    int giftKind = 0;

    // Centres on the screen of the buttons a player aims at.
    eng::Vec2 discardButtonAt, hammerButtonAt, pauseButtonAt;
    // Where the score texts and their neighbours are, in design units.
    struct LabelBounds {
        eng::Rect score, best, pause, cup;
    } labelBounds;

    // Bricks standing on row 0 of a column without a gap.
    int bricksIn(int column) const {
        int n = 0;
        while (n < rows && shown[column][n] && tags[column][n] != 0) ++n;
        return n;
    }
    bool anyColumnBusy() const {
        for (bool b : columnBusy)
            if (b) return true;
        return false;
    }
};
