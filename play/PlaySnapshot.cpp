// The play screen's state as a plain value, for whoever needs to look at it
// from outside: the automation dump, the built-in player, the soak's checks.
#include "play/PlaySnapshot.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"

// Copies the live nodes, flags and scheduler state into a value made of arrays, strings and
// numbers, so a caller can keep it while the screen moves on. shownPopup reduces the two popup
// fields to one, which both the snapshot and the name lookup use. Screen positions are stored in
// world coordinates, the current brick's position and the label boxes also or only in design
// units. init must have built the nodes before a snapshot is taken.
const char* popupName(PlayPopup popup) {
    switch (popup) {
        case PlayPopup::LevelUp: return "levelUp";
        case PlayPopup::LevelUpNoReward: return "levelUpNoReward";
        case PlayPopup::HammerOffer: return "hammerOffer";
        case PlayPopup::GiftOffer: return "giftOffer";
        case PlayPopup::None: break;
    }
    return nullptr;
}

PlayArea::Popup PlayArea::shownPopup() const {
    // An offer popup lies above a level-up popup that opened under it.
    return offerPopup_.isOpen() ? offerPopup_.kind() : levelPopup_.kind();
}

// The leading :: reaches the free function, which this member's own name would otherwise hide.
const char* PlayArea::popupName() const { return ::popupName(shownPopup()); }

PlaySnapshot PlayArea::snapshot() const {
    PlaySnapshot s;
    s.rows = std::min(indexLast, static_cast<int>(PlaySnapshot::kMaxRows));
    // What each slot holds, from the board; what it shows and runs, from its sprite.
    view_.describe(this, s.rows, s);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < s.rows; ++r) s.tags[c][r] = board_.brick(c, r);
        s.columnBusy[c] = board_.columnBusy(c);
        s.cascadePending[c] = board_.cascadePending(c);
    }
    const eng::Sprite* current = currentBrick();
    s.current = board_.current();
    s.next = board_.next();
    const eng::Vec2 p = current->getPosition();
    s.currentPos = {p.x / design::sx(), p.y / design::sy()};
    const eng::Size cs = current->getContentSize();
    s.currentAt = current->convertToWorldSpace({cs.width / 2, cs.height / 2});
    s.currentIdle = board_.currentIdle();
    s.currentShown = isShown(current);
    s.dragging = dragging;
    s.gameOverPending = isScheduled("gameOver");
    s.openColumns = openColumns;
    hud_.describe(this, s);
    powerUps_.describe(this, s);
    s.popup = shownPopup();
    s.queuedLevelUps = static_cast<int>(queuedLevelUps.size());
    return s;
}
